#pragma once
// Driving the counter screens through their widgets.
#include "counterdata.h"

#include "payment/counterscreen.h"
#include "reports/pdftext.h"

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

} // namespace tv::test
