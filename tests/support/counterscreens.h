#pragma once
// Driving the counter screens through their widgets.
#include "support/counterdata.h"

#include "payment/counterscreen.h"
#include "support/modal.h"
#include "support/pdftext.h"
#include "support/probe.h"

#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace tv::test {

// The amount in capitals as its seven boxes show it, left to right.
inline QString capitals(QWidget* screen)
{
    QString out;
    for (int i = 0; i < 7; ++i)
        out += Probe(screen).text(QStringLiteral("capital%1").arg(i));
    return out;
}
// Clicks the tick box of grid row `row`.
inline void toggleTick(QWidget* screen, int row)
{
    auto* grid = Probe(screen).get<QTableView>("billGrid");
    const QModelIndex i = grid->model()->index(row, 0);
    const bool ticked = i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    grid->model()->setData(i, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
inline int gridRows(QWidget* screen) { return Probe(screen).get<QTableView>("billGrid")->model()->rowCount(); }
// The real resident picker opened with the screen's picker button, 020201102 chosen in it, then
// "确定" (ok) or "取消".
inline void pickThroughThePicker(CounterScreen* screen, bool ok)
{
    bool seen = false;
    onNextModal([&, ok](QWidget* w) {
        seen = true;
        QCOMPARE(w->objectName(), QStringLiteral("zhxz"));
        const Probe picker(w);
        picker.choose("communityChoice", QStringLiteral("02河畔小区"));
        picker.choose("buildingChoice", QStringLiteral("02栋"));
        picker.choose("unitChoice", QStringLiteral("01单元"));
        QCOMPARE(picker.text("previewNumber"), QStringLiteral("020201102"));
        picker.click(ok ? "ok" : "cancel");
    });
    QTest::mouseClick(screen->grid()->pickerButton(), Qt::LeftButton);
    QVERIFY(seen);
}

} // namespace tv::test
