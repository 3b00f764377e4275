/*
 * Turns Return and Enter in a box into a Tab press, through an event filter.
 */
#include "entermoveson.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tv {

namespace {

class EnterAsTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // Delivered before the call returns, so a local event is enough. It passes this filter
        // again, which lets Tab through.
        QCoreApplication::sendEvent(watched, &tab);
        return true;
    }
};

} // namespace

void enterMovesOn(QWidget* box)
{
    // The box owns its filter and deletes it.
    box->installEventFilter(new EnterAsTab(box));
}

} // namespace tv
