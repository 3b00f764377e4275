#pragma once
#include "paymenthistory.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QTableView;
class QVBoxLayout;

namespace tv {

struct AppContext;
template <class Row> class RowsModel;

// The payment history "交费记录查询": the receipts of a date range, community, resident,
// operator and state, with the lines of the chosen one; a receipt can be printed again, and a
// super user can void it (its bills are open again, the record stays, marked "作废").
class PaymentHistoryScreen : public QDialog {
    Q_OBJECT
public:
    // With `resident`, the receipts of that resident since records exist; else today's of all.
    explicit PaymentHistoryScreen(AppContext& ctx, QWidget* parent = nullptr, const QString& resident = {});

    // Lists the receipts the boxes ask for; a bad box is refused with its message and the focus.
    void search();

private:
    // The parts of the window, from the top.
    QWidget* buildConditions();
    void buildReceiptList(QVBoxLayout* layout); // the list with its note above and totals below
    QWidget* buildReceiptDetail();
    QLayout* buildActions();
    void fillChoices();
    void showSince();
    std::optional<history::Filter> filter();
    void showChosen();
    const history::Receipt* chosen() const;
    void choose(const QString& receipt);
    void reprintChosen();
    void voidChosen();
    void tell(const QString& text);

    AppContext& ctx_;
    std::optional<QDate> since_;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QComboBox* community_ = nullptr;
    QLineEdit* resident_ = nullptr;
    QComboBox* operator_ = nullptr;
    QComboBox* state_ = nullptr;
    QLabel* sinceLabel_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* detail_ = nullptr;
    RowsModel<history::Receipt>* receipts_ = nullptr;
    RowsModel<history::Line>* lines_ = nullptr;
    QTableView* receiptList_ = nullptr;
    QTableView* lineList_ = nullptr;
};

} // namespace tv
