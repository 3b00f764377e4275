/*
 * Gives input boxes a focus colour and a star echo; the colouring is an event filter made as a
 * child of the box it watches, so it is deleted with that box.
 */
#include "inputlook.h"

#include <QEvent>
#include <QLineEdit>

namespace tv {

namespace {

class FocusTint : public QObject {
public:
    explicit FocusTint(QWidget* box) : QObject(box) { paint(box, false); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            paint(static_cast<QWidget*>(watched), e->type() == QEvent::FocusIn);
        // The event goes on to the box, which still needs it for its cursor and selection.
        return false;
    }

private:
    static void paint(QWidget* box, bool focused)
    {
        const QColor c = focused ? QColor(240, 239, 245) : QColor(Qt::white);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, c);   // text boxes
        p.setColor(QPalette::Button, c); // the face of a drop-down list
        box->setPalette(p);
    }
};

} // namespace

void tintOnFocus(QWidget* box) { box->installEventFilter(new FocusTint(box)); }

void echoStars(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*"; the echo mode alone would draw the style's own mask
    // character.
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

} // namespace tv
