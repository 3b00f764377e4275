/*
 * Catches Return and Enter in event filters before the box sees them. One filter sends the box a
 * Tab in their place, the other gives the focus to a fixed widget; both swallow the key, so it
 * cannot reach a dialog's default button. Each filter is a child of its box and goes with it.
 */
#include "entermoveson.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace tv {

namespace {

bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

class EnterAsTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isEnter(event))
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // The Tab passes through this filter too, which lets it by because it is not Enter.
        QCoreApplication::sendEvent(watched, &tab);
        return true;
    }
};

class EnterFocuses : public QObject {
public:
    EnterFocuses(QWidget* box, QWidget* target) : QObject(box), target_(target) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!isEnter(event))
            return false;
        // The target may be destroyed before the box; Enter is then swallowed and does nothing.
        if (target_)
            target_->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QPointer<QWidget> target_;
};

} // namespace

void enterMovesOn(QWidget* box) { box->installEventFilter(new EnterAsTab(box)); }

// Qt asks the filter installed last first, so on a box that already has enterMovesOn this one
// wins.
void enterMovesTo(QWidget* box, QWidget* target) { box->installEventFilter(new EnterFocuses(box, target)); }

} // namespace tv
