#pragma once
// Driving a window under test through its widgets, found by objectName, as the operator would:
// click, type, choose, read back. A fixture that opens a screen derives from Probe and names the
// window it probes; a lambda handed a modal window probes it with Probe(window).
#include "platform/fakeplatform.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAnyStringView>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTextEdit>

namespace tv::test {

class Probe {
public:
    explicit Probe(QWidget* window = nullptr) : window_(window) {}
    virtual ~Probe() = default;

    // The child of type T named `name` (any child of type T for an empty name); null when none.
    template <class T = QWidget> T* find(QAnyStringView name = {}) const
    {
        QWidget* w = probed();
        return w ? w->findChild<T*>(name.toString()) : nullptr;
    }
    // The same, for a widget the window must have: without it the test program stops, naming
    // what it looked for.
    template <class T = QWidget> T* get(QAnyStringView name = {}) const
    {
        T* w = find<T>(name);
        if (!w)
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name.toString()));
        return w;
    }

    QLineEdit* box(QAnyStringView name) const { return get<QLineEdit>(name); }

    // What the widget shows: a box's text, a label's, a button's caption, a drop-down's entry.
    QString text(QAnyStringView name) const
    {
        QWidget* w = get<QWidget>(name);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            return t->toPlainText();
        if (auto* t = qobject_cast<QTextEdit*>(w))
            return t->toPlainText();
        qFatal("%s shows no text", qPrintable(name.toString()));
        return {};
    }

    // Whether the tick box (or radio or toggle button) `name` is ticked.
    bool ticked(QAnyStringView name) const { return get<QAbstractButton>(name)->isChecked(); }

    // A click of the left mouse button in the middle of the widget.
    void click(QAnyStringView name) const { QTest::mouseClick(get<QWidget>(name), Qt::LeftButton); }

    // Clicks into the box, replaces what it holds and types `keys` key by key (keyClicks alone
    // takes Latin-1 only).
    void type(QAnyStringView name, const QString& keys) const
    {
        QLineEdit* b = box(name);
        QTest::mouseClick(b, Qt::LeftButton);
        b->selectAll();
        if (keys.isEmpty())
            QTest::keyClick(b, Qt::Key_Delete);
        for (const QChar c : keys) {
            if (c.unicode() < 0x80)
                QTest::keyClick(b, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, b, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Chooses the entry `entry` of the drop-down `name`, as picking it from the list does.
    void choose(QAnyStringView name, const QString& entry) const
    {
        auto* c = get<QComboBox>(name);
        const int i = c->findText(entry);
        QVERIFY2(i >= 0, qPrintable(name.toString() + QLatin1String(": ") + entry));
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }

    // Makes row `row` of the list `name` the current, and only selected, one.
    void selectRow(QAnyStringView name, int row) const
    {
        auto* list = get<QAbstractItemView>(name);
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }

    // One column of the list `name`, top to bottom.
    QStringList column(QAnyStringView name, int col = 0) const
    {
        const QAbstractItemModel* m = get<QAbstractItemView>(name)->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, col).data().toString();
        return out;
    }

    // Clicks `name` with `answer` queued for the message box the click brings up.
    void clickAnswering(FakePlatform& desk, QAnyStringView name, MessageBox::Button answer) const
    {
        desk.queueAnswer(answer);
        click(name);
    }

protected:
    // The window whose widgets are asked for.
    virtual QWidget* probed() const { return window_; }

private:
    QWidget* window_;
};

// Shows `window` and makes it the active window, so that the focus can be seen; false when it
// never became active.
inline bool showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// The text of every message box shown so far, in order.
inline QStringList messageTexts(const FakePlatform& desk)
{
    QStringList out;
    for (const MessageBox& m : desk.messages())
        out << m.text;
    return out;
}

} // namespace tv::test
