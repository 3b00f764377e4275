#pragma once
#include "paymentrecord.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace tv {

// How a payment is paid, beside the subtotal of the payment screens: "收款方式" (现金 first),
// "交易单号" (for the other methods only), "票据号", "收到金额" (cash only; empty: exactly the
// amount paid) and "找零", the received amount less the amount paid, shown as it is typed.
class CashBox : public QWidget {
    Q_OBJECT
public:
    explicit CashBox(QWidget* parent = nullptr);

    // Puts the method, the reference, the paper receipt and the received amount into `p`.
    void fill(payrecord::Payment& p) const;
    // The amount paid that the change is counted from.
    void setPaid(Money paid);
    // The box a refusal names, or none.
    QWidget* box(payrecord::PayBox which) const;
    // Back to 现金 with every box empty.
    void reset();

private:
    void showMethod();
    void showChange();

    QComboBox* method_ = nullptr;
    QLineEdit* reference_ = nullptr;
    QLineEdit* paper_ = nullptr;
    QLineEdit* received_ = nullptr;
    QLineEdit* change_ = nullptr;
    Money paid_;
};

} // namespace tv
