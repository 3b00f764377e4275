#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QWidget;

namespace tv {

// "The screen becomes the active window again": runs a screen's reload when the screen opens,
// after each window it opened has closed, and when the operator switches back to it from
// another window of the program — never merely because one of its own message boxes (or one
// of its own child windows, already counted) closed, which the window system also reports as
// an activation.
class ActivationHook : public QObject {
    Q_OBJECT
public:
    ActivationHook(QWidget* screen, std::function<void()> onActive);

    // Opens a modal child window of the screen and runs the hook once it has closed.
    int execChild(QDialog& child);
    // A modeless child: the hook runs when it closes.
    void watchChild(QWidget* child);
    // Runs the hook now.
    void fire();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ownWindow(const QWidget* w) const;
    void skipReturnOfThisChild();

    QPointer<QWidget> screen_;
    std::function<void()> onActive_;
    bool opened_ = false;
    bool skipNextActivation_ = false;
    bool awayToOtherWindow_ = false;
};

} // namespace tv
