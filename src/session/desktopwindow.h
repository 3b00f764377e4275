#pragma once
class QString;
class QWidget;

namespace tv {

struct LoginState;

// What a screen may change on the window it was opened over: the picture behind everything and
// the login named in the status bar. The main window is one; a screen finds it through its
// parents, and a screen on its own (as in tests) finds none.
class DesktopWindow {
public:
    virtual void setBackground(const QString& picture) = 0;
    virtual void showLogin(const LoginState& login) = 0;

    static DesktopWindow* of(QWidget* screen);

protected:
    ~DesktopWindow() = default;
};

} // namespace tv
