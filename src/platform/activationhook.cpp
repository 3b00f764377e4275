#include "activationhook.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

namespace tv {

ActivationHook::ActivationHook(QWidget* screen, std::function<void()> onActive)
    : QObject(screen), screen_(screen), onActive_(std::move(onActive))
{
    screen->installEventFilter(this);
}

void ActivationHook::fire()
{
    if (onActive_ && screen_)
        onActive_();
}

int ActivationHook::execChild(QDialog& child)
{
    const int result = child.exec();
    skipReturnOfThisChild();
    fire();
    return result;
}

void ActivationHook::watchChild(QWidget* child)
{
    connect(child, &QObject::destroyed, this, [this] {
        skipReturnOfThisChild();
        fire();
    });
}

// The screen's activation that follows a child's closing is no return of the operator; when it
// has already arrived there is none left to skip (a flag left standing would swallow the next
// real return).
void ActivationHook::skipReturnOfThisChild() { skipNextActivation_ = screen_ && !screen_->isActiveWindow(); }

bool ActivationHook::ownWindow(const QWidget* w) const
{
    if (!w)
        return false;
    if (qobject_cast<const QMessageBox*>(w))
        return true;
    for (const QObject* p = w; p; p = p->parent())
        if (p == screen_ && w != screen_)
            return true;
    return false;
}

bool ActivationHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != screen_)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!opened_) {
            opened_ = true;
            fire();
        }
        break;
    case QEvent::WindowDeactivate:
        // Where the activation went decides whether its return is the operator coming back:
        // our own boxes and children are not (their closing is handled above).
        awayToOtherWindow_ = !ownWindow(QApplication::activeWindow());
        break;
    case QEvent::WindowActivate:
        if (skipNextActivation_) {
            skipNextActivation_ = false;
        } else if (opened_ && awayToOtherWindow_) {
            fire();
        }
        awayToOtherWindow_ = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace tv
