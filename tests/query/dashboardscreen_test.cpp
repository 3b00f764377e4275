// The dashboard screen "统计图表": its charts and tables follow the community chosen, a bar
// tells its figure when hovered, the print is A4 landscape with the charts as vector graphics
// and their figures, and a double-click on a household opens quick payment for it.
#include "support/dashboarddata.h"

#include "query/dashboardcharts.h"
#include "query/dashboardscreen.h"
#include "support/comboentries.h"
#include "support/counterscreens.h"
#include "support/exportflow.h"

#include <QAbstractItemModelTester>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace tv;
using namespace tv::test;

namespace {

// Finds a panel's table by object name: the panel's name with "Table" added, so "ages" means
// "agesTable". Renaming a widget in the screen breaks these lookups.
QTableView* table(QWidget* s, const char* panel)
{
    return Probe(s).get<QTableView>(QString::fromLatin1(panel) + "Table");
}
// Works like table(), with "Chart" added to the panel's name, and returns the chart inside the
// view.
QChart* chart(QWidget* s, const char* panel)
{
    return Probe(s).get<QChartView>(QString::fromLatin1(panel) + "Chart")->chart();
}

// The rows of a panel's table, each as its cells joined by "|".
QStringList rows(QWidget* s, const char* panel)
{
    const QAbstractItemModel* m = table(s, panel)->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(u'|');
    }
    return out;
}

// The cast is unchecked: the chart must have at least one series and the first must be a bar
// series.
QList<QBarSet*> barSets(QChart* c) { return static_cast<QAbstractBarSeries*>(c->series().front())->barSets(); }

// Text read back from a PDF can have blanks and line breaks between its pieces, so they are all
// removed before searching.
QString noBlanks(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

} // namespace

class DashboardScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DashboardData> data;
    // Works on the database held by data, so it is created after data and has to go before it.
    std::unique_ptr<ScreenContext> context;

private Q_SLOTS:
    // QtTest runs this before each test function, so a payment made in one test does not reach the
    // next. The fixed day keeps the ages and the printed date the same on every run.
    void init()
    {
        data = std::make_unique<DashboardData>();
        context = std::make_unique<ScreenContext>(data->data.db());
        context->platform.setToday(kToday);
    }
    void cleanup()
    {
        // The context goes first, while the database it was given still exists.
        context.reset();
        data.reset();
    }

    // At opening every community; choosing one narrows every chart and table to it.
    void followsTheCommunityChosen()
    {
        DashboardScreen screen(context->ctx);
        screen.show();
        QCOMPARE(screen.objectName(), QStringLiteral("tjtb"));
        // The choice offers only the communities that have a name; 99 is not offered, though its
        // bill has a line in the table below.
        QCOMPARE(entries(Probe(&screen).get<QComboBox>("communityChoice")),
                 (QStringList{"00全部小区", "01阳光小区", "02河畔小区"}));
        // The tester stays attached to the model for the rest of the function, so it also watches
        // the changes caused by choosing another community.
        QAbstractItemModelTester check(table(&screen, "collection")->model(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The rates come from the amounts on the same line: 80.20 of 196.71 is 40.8%, and in the
        // total 89.25 of 305.76 is 29.2%.
        QCOMPARE(rows(&screen, "collection"),
                 (QStringList{"01阳光小区|196.71|80.20|40.8%|10|2", "02河畔小区|9.05|9.05|100.0%|2|2",
                              "99|100.00|0.00|0.0%|1|0", "合计|305.76|89.25|29.2%|13|4"}));
        // The first bar set holds the billed amounts and the last the collected ones; the index is
        // the community's place in the table, so 1 is 02.
        QCOMPARE(barSets(chart(&screen, "collection")).front()->at(0), 196.71);
        QCOMPARE(barSets(chart(&screen, "collection")).back()->at(1), 9.05);
        QCOMPARE(rows(&screen, "ages"), (QStringList{"不足1个月|1.60|2", "1-2个月|113.34|3", "3-5个月|107.12|5",
                                                     "6-11个月|12.21|2", "12个月及以上|6.66|1", "合计|240.93|13"}));

        // The same screen is kept open, so the checks below show that the choice alone refreshes
        // it.
        Probe(&screen).choose("communityChoice", QStringLiteral("02河畔小区"));
        QCOMPARE(rows(&screen, "collection"),
                 (QStringList{"02河畔小区|9.05|9.05|100.0%|2|2", "合计|9.05|9.05|100.0%|2|2"}));
        // One bar is left: the chart must drop the other communities along with the table.
        QCOMPARE(barSets(chart(&screen, "collection")).front()->count(), 1);
        QCOMPARE(rows(&screen, "items"), (QStringList{"0001物业管理费|9.99|2", "0003电费|6.66|1", "合计|16.65|3"}));
        // The table lists only the day with takings, although the figures behind it hold every day
        // of the year.
        QCOMPARE(rows(&screen, "days"), (QStringList{"2026.03.09|9.00|1|0", "合计|9.00|1|0"}));
        // The household's 16.65 is the total of the items above, 9.99 + 6.66.
        QCOMPARE(rows(&screen, "debtors"), (QStringList{"1|020201102|张三|16.65|3"}));
        QCOMPARE(barSets(chart(&screen, "debtors")).front()->at(0), 16.65);
        QCOMPARE(context->platform.messages().size(), std::size_t(0));
    }

    // Hovering a bar shows its figures exact to the fen; the collection's two series stay apart
    // in grey print.
    void barsTellTheirFigures()
    {
        DashboardScreen screen(context->ctx);
        screen.show();
        QBarSet* billed = barSets(chart(&screen, "collection")).front();
        // The signal is emitted directly, so the test needs no mouse position over a drawn bar.
        // Index 0 is the first community.
        Q_EMIT billed->hovered(true, 0);
        QCOMPARE(chart(&screen, "collection")->toolTip(),
                 QStringLiteral("01阳光小区\n应收金额：196.71元\n收缴率：40.8%"));
        // Leaving the bar must clear the text, or the old figure would stay on the chart.
        Q_EMIT billed->hovered(false, 0);
        QCOMPARE(chart(&screen, "collection")->toolTip(), QString());
        // Bars count from 0, so index 2 is March.
        Q_EMIT barSets(chart(&screen, "months")).front()->hovered(true, 2);
        QCOMPARE(chart(&screen, "months")->toolTip(),
                 QStringLiteral("2026年3月\n实收金额：86.20元\n收据：3张  作废：1张"));
        // Lightness runs from 0 to 1; a difference of a quarter keeps the two series distinct when
        // the colour is gone.
        QVERIFY(std::abs(billed->color().lightnessF() -
                         barSets(chart(&screen, "collection")).back()->color().lightnessF()) >= 0.25);
    }

    // One page a chart, A4 landscape; the charts are drawn, not pasted as pictures, and each
    // page carries its chart's labels and its figures.
    void printsEveryChartWithItsFigures()
    {
        DashboardScreen screen(context->ctx);
        screen.show();
        Probe(&screen).click("print");
        QCOMPARE(context->platform.printPreviews().size(), std::size_t(1));
        const QString pdf = context->platform.printPreviews()[0].pdfPath;
        // A4 landscape is 297 by 210 mm, which is 841.89 by 595.28 points; one point of rounding
        // is allowed.
        const QSizeF size = pdfPageSize(pdf);
        QVERIFY2(std::abs(size.width() - 841.89) < 1 && std::abs(size.height() - 595.28) < 1,
                 qPrintable(QString::number(size.width())));
        // pdfimages prints two heading lines and then one line for each image, so exactly two
        // lines mean that no image is embedded.
        QCOMPARE(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                     .split(u'\n', Qt::SkipEmptyParts)
                     .size(),
                 2); // the heading lines only
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 6);
        // One row for each page, in page order. With blanks removed, neighbouring cells run
        // together: rank 1, number 010101101, 张三, 111.23 and 5 bills read as 1010101101张三111.235.
        // Other entries are labels from the chart.
        const char* expected[][4] = {
            {"收缴情况（按小区）", "01阳光小区196.7180.2040.8%", "收缴率40.8%", "应收金额"},
            {"欠费（按收费项目）", "0001物业管理费", "合计240.9313", "元"},
            {"欠费（按欠费时长）", "12个月及以上6.661", "6-11个月", "元"},
            {"每月收款", "2026.0386.2031", "3月", "元"},
            {"每日收款", "2026.03.10-14.8011", "2026.03.09101.0020", "合计86.2031"},
            {"欠费最多的二十户", "1010101101张三111.235", "010101101张三", "元"},
        };
        for (int p = 0; p < 6; ++p) {
            const QString page = noBlanks(pages[p]);
            QVERIFY(page.contains(QStringLiteral("统计图表")));
            QVERIFY(page.contains(QStringLiteral("年度：2026年小区：00全部小区打印日期：2026.06.15")));
            for (const char* s : expected[p])
                QVERIFY2(page.contains(QString::fromUtf8(s)), s);
        }
    }

    // "导出" writes the figures of the chart shown: the amounts as numbers, the codes as text.
    void exportsTheFiguresShown()
    {
        DashboardScreen screen(context->ctx);
        screen.show();
        Probe(&screen).choose("communityChoice", QStringLiteral("02河畔小区"));
        // Tab 5, counted from 0, is the list of households; the export takes the tab that is open.
        Probe(&screen).get<QTabWidget>("panels")->setCurrentIndex(5);
        QTemporaryDir dir;
        test::exportThrough(context->platform, &screen, "exportButton", false, dir.filePath("tjtb.xlsx"));
        const QJsonObject book = test::readBack(dir.filePath("tjtb.xlsx"));
        QCOMPARE(test::workbookRows(book, 1).first(), QStringLiteral("统计图表 欠费最多的二十户 2026年 02河畔小区"));
        // The types show in the suffixes: rank, amount and count are numbers, while the
        // household's number has no suffix and keeps its leading zero as text.
        QCOMPARE(test::workbookRows(book), QStringList{"1:int|020201102|张三|16.65:float|3:int"});
    }

    // A double-click on a household opens quick payment for it; what is paid there shows at once.
    void doubleClickPaysTheHousehold()
    {
        DashboardScreen screen(context->ctx);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTableView* debtors = table(&screen, "debtors");
        QCOMPARE(rows(&screen, "debtors").front(), QStringLiteral("1|010101101|张三|111.23|5"));
        QString shown;
        // Set before the double-click, because the payment window runs and closes within it; shown
        // is already filled when the clicks return.
        onNextModal([&](QWidget* payment) {
            const Probe p(payment);
            // Community and lookup text together make up the household's full number.
            shown = p.text("communityBox") + p.text("lookupBox");
            // The answers are queued before the click that asks for them, in the order of the
            // questions.
            context->platform.queueAnswer(MessageBox::Ok); // the amount
            context->platform.queueAnswer(MessageBox::No); // no receipt
            p.click("action");
            p.click("close");
        });
        const QModelIndex first = debtors->model()->index(0, 2);
        debtors->scrollTo(first);
        // An item view accepts a double-click only on the cell that was pressed before, so a plain
        // click on the same cell goes first.
        QTest::mouseClick(debtors->viewport(), Qt::LeftButton, {}, debtors->visualRect(first).center());
        QTest::mouseDClick(debtors->viewport(), Qt::LeftButton, {}, debtors->visualRect(first).center());
        QCOMPARE(shown, QStringLiteral("010101101"));
        QVERIFY(!rows(&screen, "debtors").join(u' ').contains(QStringLiteral("010101101")));
        // The payment counts as one receipt of the day even though its printing was declined.
        QVERIFY(rows(&screen, "days").contains(QStringLiteral("2026.06.15|111.23|1|0")));
    }
};

// The test class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(DashboardScreenTest)
#include "dashboardscreen_test.moc"
