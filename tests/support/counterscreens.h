#pragma once
// Driving the counter screens through their widgets.
#include "support/counterdata.h"

#include "payment/counterscreen.h"
#include "support/pdftext.h"
#include "support/modal.h"

#include <QComboBox>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace tv::test {

inline QLineEdit* lineBox(QWidget* screen, const char* name)
{
    return screen->findChild<QLineEdit*>(QString::fromLatin1(name));
}
inline QString text(QWidget* screen, const char* name)
{
    return lineBox(screen, name)->text();
}
inline QString capitals(QWidget* screen)
{
    QString out;
    for (int i = 0; i < 7; ++i)
        out += text(screen, qPrintable(QStringLiteral("capital%1").arg(i)));
    return out;
}
inline void press(QWidget* screen, const char* button)
{
    QTest::mouseClick(screen->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}
// Clicks the tick box of grid row `row`.
inline void toggleTick(QWidget* screen, int row)
{
    auto* grid = screen->findChild<QTableView*>(QStringLiteral("billGrid"));
    const QModelIndex i = grid->model()->index(row, 0);
    const bool ticked = i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    grid->model()->setData(i, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
inline int gridRows(QWidget* screen)
{
    return screen->findChild<QTableView*>(QStringLiteral("billGrid"))->model()->rowCount();
}
// The real resident picker opened with the screen's picker button, 020201102 chosen in it, then
// "确定" (ok) or "取消".
inline void pickThroughThePicker(CounterScreen* screen, bool ok)
{
    bool seen = false;
    onNextModal([&, ok](QWidget* w) {
        seen = true;
        QCOMPARE(w->objectName(), QStringLiteral("zhxz"));
        const auto choose = [w](const char* level, const QString& entry) {
            auto* b = w->findChild<QComboBox*>(QString::fromLatin1(level) + "Choice");
            b->setCurrentIndex(b->findText(entry));
        };
        choose("community", QStringLiteral("02河畔小区"));
        choose("building", QStringLiteral("02栋"));
        choose("unit", QStringLiteral("01单元"));
        QCOMPARE(w->findChild<QLineEdit*>("previewNumber")->text(), QStringLiteral("020201102"));
        QTest::mouseClick(w->findChild<QPushButton*>(ok ? "ok" : "cancel"), Qt::LeftButton);
    });
    QTest::mouseClick(screen->grid()->pickerButton(), Qt::LeftButton);
    QVERIFY(seen);
}

} // namespace tv::test
