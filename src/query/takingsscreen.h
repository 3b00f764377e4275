#pragma once
#include "takings.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLayout;
class QLineEdit;
class QTableView;
class QVBoxLayout;

namespace tv {

struct AppContext;
struct TakingsHeading;
class TakingsModel;
class TotalsModel;

// The day's takings "收款日报": the receipts of a date range (today at opening) with their
// totals by operator, by payment method and by charge item, for the clerk's shift hand-over
// and the office's day. Every operator sees his own takings; all operators or another one need
// the 统计汇总 right. The list shown can be printed.
class TakingsScreen : public QDialog {
    Q_OBJECT
public:
    explicit TakingsScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~TakingsScreen() override;

private:
    // The parts of the window, from the top.
    QLayout* buildConditions();
    void buildReceiptList(QVBoxLayout* layout); // the list with the note above it
    QLayout* buildTotals();                     // the totals by operator, method and item; the counts
    QLayout* buildActions();
    void fillChoices();
    // An operator other than the one logged in (or all of them) needs 统计汇总; without it the
    // box goes back to the operator himself.
    void onOperatorChosen();
    bool mayChoose(const QString& operatorNumber);
    // Runs the takings of the boxes and shows them; false when refused (the permission first,
    // then the dates) or failed.
    bool query();
    void print();
    TakingsHeading heading() const;

    AppContext& ctx_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* operator_ = nullptr;
    QComboBox* community_ = nullptr;
    QComboBox* method_ = nullptr;
    QLabel* since_ = nullptr;
    TakingsModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    TotalsModel* byOperator_ = nullptr;
    TotalsModel* byMethod_ = nullptr;
    TotalsModel* byItem_ = nullptr;
    QLineEdit* receipts_ = nullptr;
    QLineEdit* voids_ = nullptr;
    QLineEdit* total_ = nullptr;
    int ownOperator_ = 0; // the row of the operator box with the logged-in operator
    std::optional<takings::Report> shown_;
};

} // namespace tv
