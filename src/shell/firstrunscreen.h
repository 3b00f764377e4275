#pragma once
#include "firstrun.h"

#include <QDialog>

class QLayout;
class QLineEdit;
class QWidget;

namespace tv {
struct AppContext;

// The first-run setup zc: organization, first administrator with password, first community.
// exec() returns Accepted once the three rows are written; Rejected for "关闭" or the window
// manager's close, having written nothing — the program then ends.
class FirstRunScreen : public QDialog {
    Q_OBJECT
public:
    explicit FirstRunScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    QLayout* buildForm(); // the six boxes
    QWidget* buildNote();
    void confirm();
    QLineEdit* box(firstrun::Box b) const;

    AppContext& ctx_;
    QLineEdit* organization_;
    QLineEdit* administrator_;
    QLineEdit* password_;
    QLineEdit* passwordAgain_;
    QLineEdit* community_;
    QLineEdit* number_;
};

} // namespace tv
