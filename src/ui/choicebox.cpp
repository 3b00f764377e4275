/*
 * Builds on an editable combo box and adds a read-only state, which Qt gives only to the line edit
 * inside it. The flag set by setReadOnly is therefore tested in each handler that could open the
 * list or change the value.
 */
#include "choicebox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tv {

ChoiceBox::ChoiceBox(const QStringList& offer, QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert); // a typed value is a value, not a new entry
    setCompleter(nullptr);                // and stays as typed
    addItems(offer);
    // Filling an empty box selects its first entry; the text is cleared so that nothing seems
    // chosen.
    setEditText({});
}

void ChoiceBox::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    lineEdit()->setReadOnly(readOnly);
}

void ChoiceBox::setOffer(const QStringList& offer)
{
    const QString shown = currentText();
    {
        // Clearing and refilling change the text and the current entry; listeners must not take
        // these steps for a choice.
        const QSignalBlocker quiet(this);
        clear();
        addItems(offer);
    }
    setEditText(shown);
}

QStringList ChoiceBox::offer() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void ChoiceBox::showPopup()
{
    if (!readOnly_)
        QComboBox::showPopup();
}

void ChoiceBox::keyPressEvent(QKeyEvent* event)
{
    // Tab and Backtab still pass, so the focus can leave a read-only box. Other keys are ignored,
    // not swallowed, and go on to the parent.
    if (readOnly_ && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ChoiceBox::wheelEvent(QWheelEvent* event)
{
    if (readOnly_)
        event->ignore();
    else
        QComboBox::wheelEvent(event);
}

} // namespace tv
