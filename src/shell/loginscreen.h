#pragma once
#include "loginlogic.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tv {
struct AppContext;

// The login screen logo: community and administrator lists and the password box. exec()
// returns Accepted once an administrator has logged in (ctx.login filled); Rejected for
// "取消", Esc or the close box, and IllegalUser after "非法用户,系统将退出!" — each of
// which ends the program.
class LoginScreen : public QDialog {
    Q_OBJECT
public:
    enum { IllegalUser = 2 };
    explicit LoginScreen(AppContext& ctx, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildBoxes();
    void layOutWindow();
    // An auto-login's community and administrator chosen, the kept password masked.
    void showAutoLogin();
    void startAutoLoginTimer(); // its first tick confirms an auto-login
    void confirm();
    void tick();
    void showMask(bool on);
    QWidget* box(login::Box b) const;

    AppContext& ctx_;
    login::Gate gate_;
    QComboBox* community_;
    QComboBox* administrator_;
    QLineEdit* password_;
    QPushButton* confirm_;
    QTimer* timer_;
    bool masked_ = false; // the box shows the mask standing for the auto-login credential
    bool busy_ = false;
};

} // namespace tv
