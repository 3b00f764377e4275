#pragma once
#include "session/desktopwindow.h"

#include <QMainWindow>
#include <QPixmap>

class QLabel;

namespace tv {

struct LoginState;

// The main window: maximised, titled once at start-up with the day's date, a background
// picture, and a close box that does nothing (the program is left through 退出系统).
class MainWindow : public QMainWindow, public DesktopWindow {
    Q_OBJECT
public:
    MainWindow();
    void setBackground(const QString& picture) override;
    const QString& backgroundPath() const { return backgroundPath_; }
    // The current community and the operator, at the right of the status bar (the toolbar's
    // tips there do not hide them); shown again whenever a screen changes either.
    void showLogin(const LoginState& login) override;

    // "  Tarvelo ver 1.0       今天是：2026.12.22  星期二"
    static QString titleFor(const QDate& today);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QString backgroundPath_;
    QLabel* login_ = nullptr;
};

} // namespace tv
