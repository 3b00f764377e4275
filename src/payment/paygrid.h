#pragma once
#include "bills.h"
#include "capitals.h"

#include <QWidget>
#include <array>
#include <functional>

class QAbstractItemModel;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace tv {

struct AppContext;
class BillModel;
struct ResidentCard;

// The counter screens' shared part: the community and lookup boxes with the picker button, the
// namesake list, the resident boxes, the grid of bills with its tick column, the subtotal and
// its seven capital digits. Which bills a resident has is the screen's own `BillSource`.
class PayGrid : public QWidget {
    Q_OBJECT
public:
    using BillSource = std::function<std::vector<BillRow>(const QString& resident)>;

    PayGrid(AppContext& ctx, BillSource source, QWidget* parent = nullptr);
    ~PayGrid() override;

    // Sets the community box and the lookup box from a nine-character resident number and
    // looks it up.
    void showResident(const QString& number);
    // Looks up what the boxes hold now.
    void lookUp();
    // Lists the current resident's bills again.
    void reloadBills();
    // Empties the lookup box (which clears the resident, the grid and the subtotal) and gives it
    // the focus.
    void clearLookup();

    QString community() const;
    QString entry() const;
    const QString& resident() const { return resident_; } // zhbh
    QString residentName() const;
    QString address() const;
    const std::vector<BillRow>& rows() const;
    // The grid's rows as it shows them.
    const QAbstractItemModel& bills() const;
    std::vector<BillRow> tickedRows() const;
    // The subtotal box's amount: what the capital digits show, the confirmation names and the
    // receipt prints.
    Money subtotal() const;
    QPushButton* pickerButton() const { return pick_; }
    QLineEdit* lookupBox() const { return entry_; }
    QLineEdit* subtotalBox() const { return subtotal_; }
    // Puts `w` at the end of the subtotal's row, right of the capital digits.
    void addBesideSubtotal(QWidget* w);

Q_SIGNALS:
    // A lookup begins (the boxes already hold what it looks up).
    void lookupStarted();
    // The subtotal box changed, typed or set by the grid.
    void subtotalChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parts of the grid, in the order the constructor builds them (which is the tab order).
    void buildBoxes(); // the lookup, the namesake list, the resident's details
    void buildBillGrid();
    QLayout* buildCapitals(); // the subtotal and its capitals
    void layOut(QLayout* capitalsRow);
    void connectBoxes();
    void show(const ResidentCard* card);
    void showNamesakes(const std::vector<ResidentCard>& cards);
    void chooseNamesake();
    void showSubtotal();
    void showCapitals();

    AppContext& ctx_;
    BillSource source_;
    QString resident_;
    QLineEdit* community_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QPushButton* pick_ = nullptr;
    QTableWidget* namesakes_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* phone_ = nullptr;
    BillModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QLineEdit* subtotal_ = nullptr;
    QHBoxLayout* totals_ = nullptr;
    std::array<QLineEdit*, 7> capitals_{};
};

} // namespace tv
