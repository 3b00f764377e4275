// The day's takings screen "收款日报": its totals against sums taken straight from the tables,
// who may see whose takings, a wrong range, and the printed list.
#include "store/unitofwork.h"
#include "support/takingsdata.h"

#include "support/comboentries.h"
#include "support/counterscreens.h"
#include "support/exportflow.h"
#include "support/textfit.h"

#include "query/takingslayout.h"
#include "query/takingsscreen.h"
#include "store/textcodec.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace tv;
using namespace tv::test;

namespace {

// The refusal test compares the whole message box with this text, so a new wording in the screen
// has to be matched here.
const QString kNoRight = QStringLiteral("权限不足,请与管理员联系!");

// Rows start from blankRow, so columns other than the number and the name keep their blank values.
// Both rows go in with one commit, before a test opens a screen whose operator box should list
// them.
void putOperators(Database& db)
{
    Table& t = db.table(QStringLiteral("gly"));
    UnitOfWork u(db);
    for (const auto* op : {&kWang, &kLi}) {
        Row r = t.blankRow();
        r[std::size_t(t.field(u"管理员编号"))] = op->number;
        r[std::size_t(t.field(u"管理员"))] = op->name;
        u.append(t, r);
    }
    u.commit();
}

// Sets the two dates and nothing else: the operator, community and method stay as the boxes have
// them, so a test that wants another operator chooses him first. The dates go in unchecked, which
// lets a test ask for a range that runs backwards.
void ask(QWidget* s, const QDate& from, const QDate& to)
{
    test::Probe(s).get<QDateEdit>("fromDate")->setDate(from);
    test::Probe(s).get<QDateEdit>("toDate")->setDate(to);
    test::Probe(s).click("query");
}

// A totals list as key → amount, read from what it shows.
std::map<QString, Money> shownTotals(QWidget* s, const char* list)
{
    const QAbstractItemModel* m = test::Probe(s).get<QTableView>(list)->model();
    std::map<QString, Money> out;
    // Adding instead of assigning means that a key listed twice counts with both amounts; a new
    // key starts from zero.
    for (int r = 0; r < m->rowCount(); ++r)
        out[m->index(r, 0).data().toString()] += *Money::parse(m->index(r, 1).data().toString());
    return out;
}

// Receipts, voids and the total as the count boxes show them.
QStringList counts(QWidget* s)
{
    // Tests use element 2 as the total, so the order is fixed.
    return {test::Probe(s).text("receiptCount"), test::Probe(s).text("voidCount"), test::Probe(s).text("totalPaid")};
}

// pdftotext keeps columns apart with spaces; without them a printed row is one unbroken string
// that a test can search for.
QString noBlanks(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

} // namespace

// QtTest runs init and cleanup around each test function and each row of its _data function, so no
// test sees another's database, login, date or messages.
class TakingsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Takings> data;
    // Built on the database inside data, so it has to go first. cleanup does so, and as members
    // are destroyed in reverse order, so would the destructor.
    std::unique_ptr<ScreenContext> context;

    // Call it before building the screen, which opens on the operator logged in. tjhz is the right
    // to see other operators' takings.
    void loginAs(const payrecord::Operator& op, bool tjhz)
    {
        context->ctx.login.glybh = op.number;
        context->ctx.login.gly = op.name;
        context->ctx.login.tjhz = tjhz;
    }

private Q_SLOTS:
    // The order counts: the context needs the filled database, and the date and login are set in
    // that context. Tests that need another day or operator override them before they open a
    // screen.
    void init()
    {
        data = std::make_unique<Takings>();
        putOperators(data->data.db());
        context = std::make_unique<ScreenContext>(data->data.db());
        context->platform.setToday(kDay1);
        loginAs(kLi, false); // an ordinary user, on the first day
    }
    void cleanup()
    {
        context.reset();
        data.reset();
    }

    // At opening: today, the operator himself, every community and method; the day's void of
    // his earlier receipt is a negative line of its own.
    void opensOnTodaysOwnTakings()
    {
        context->platform.setToday(kDay2);
        TakingsScreen screen(context->ctx);
        screen.show();
        QCOMPARE(screen.objectName(), QStringLiteral("skrb"));
        QCOMPARE(test::Probe(&screen).get<QDateEdit>("fromDate")->date(), kDay2);
        QCOMPARE(test::Probe(&screen).get<QDateEdit>("toDate")->date(), kDay2);
        QCOMPARE(entries(test::Probe(&screen).get<QComboBox>("operatorChoice")),
                 (QStringList{"全部管理员", "001 王管理", "002 李收款"}));
        QCOMPARE(test::Probe(&screen).text("operatorChoice"), QStringLiteral("002 李收款"));
        QCOMPARE(entries(test::Probe(&screen).get<QComboBox>("communityChoice")),
                 (QStringList{"00全部小区", "01阳光小区", "02河畔小区"}));
        QCOMPARE(entries(test::Probe(&screen).get<QComboBox>("methodChoice")),
                 (QStringList{"全部", "现金", "微信", "支付宝", "银行卡", "其它"}));
        QCOMPARE(test::Probe(&screen).text("recordsSince"),
                 QStringLiteral("交费记录自 2025.12.31 起,此前的收款没有记录。"));

        QAbstractItemModel* list = test::Probe(&screen).get<QTableView>("receiptList")->model();
        // The testers check the models' structure at once and after later changes, and turn a
        // broken rule into a failure of this test.
        QAbstractItemModelTester check(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester checkTotals(test::Probe(&screen).get<QTableView>("itemTotals")->model(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The receipt itself was taken the day before and falls outside the range; the void is
        // listed under its own day.
        QCOMPARE(list->rowCount(), 1);
        QStringList line;
        for (int c = 0; c < list->columnCount(); ++c)
            line << list->index(0, c).data().toString();
        // The three amounts are due, reduction and paid, all negative for a void: -92.35 - (-0.35)
        // = -92.00. The second cell is empty on this line.
        QCOMPARE(line, (QStringList{"2026.03.10", "", data->first, "010101101", "住户", "-92.35", "-0.35", "-92.00",
                                    "现金", "李收款", "作废"}));
        // A void is counted apart from the receipts, yet its amount goes into the total.
        QCOMPARE(counts(&screen), (QStringList{"0", "1", "-92.00"}));
        QCOMPARE(context->platform.messages().size(), std::size_t(0));
        QVERIFY(fitsSmallScreen(&screen));
    }

    // The totals shown, by operator, by method and by item with the 减免 line, and the counts,
    // against sums worked out from the rows of jfjl and jfmx.
    void totalsAgreeWithTheTables_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("counts");
        // Li's receipt of 92.00 and another of 9.00.
        QTest::newRow("first day") << kDay1 << kDay1 << QStringList{"2", "0", "101.00"};
        // A receipt of 77.20 less the void of 92.00 gives -14.80.
        QTest::newRow("the void's day") << kDay2 << kDay2 << QStringList{"1", "1", "-14.80"};
        // 101.00 - 14.80 = 86.20. The voided receipt still counts as a receipt, hence 3 and not 2.
        QTest::newRow("both days") << kDay1 << kDay2 << QStringList{"3", "1", "86.20"};
        // One more receipt, of 50.00 on 31 December: 86.20 + 50.00 = 136.20.
        QTest::newRow("over the new year") << QDate(2025, 12, 31) << kDay2 << QStringList{"4", "1", "136.20"};
        // Lies between the December receipt and the first day: the boxes must show zeros, not stay
        // empty.
        QTest::newRow("nothing") << QDate(2026, 1, 1) << QDate(2026, 3, 8) << QStringList{"0", "0", "0.00"};
    }
    void totalsAgreeWithTheTables()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, counts);
        // Without the right, the choice of all operators below would be refused.
        loginAs(kWang, true);
        TakingsScreen screen(context->ctx);
        screen.show();
        test::Probe(&screen).choose("operatorChoice", QStringLiteral("全部管理员"));
        ask(&screen, from, to);
        const Expected e = fromTheTables(data->data, from, to);
        // The :: reaches the function, which the fetched variable of the same name hides. The
        // fixed figures come first; the next comparison sets the same boxes against the tables, so
        // a mistake in the expected sums shows up as well.
        QCOMPARE(::counts(&screen), counts);
        QCOMPARE(::counts(&screen),
                 (QStringList{QString::number(e.receipts), QString::number(e.voids), e.total.toString()}));
        QCOMPARE(shownTotals(&screen, "operatorTotals"), e.byOperator);
        QCOMPARE(shownTotals(&screen, "methodTotals"), e.byMethod);
        std::map<QString, Money> items = shownTotals(&screen, "itemTotals");
        // Items shown with zero are dropped, so the list may carry such lines or leave them out
        // without failing the comparison.
        std::erase_if(items, [](const auto& kv) { return kv.second == Money(); });
        QCOMPARE(items, e.byItem);
        // The lines add up to the total too.
        const QAbstractItemModel* list = test::Probe(&screen).get<QTableView>("receiptList")->model();
        // Column 7 is the amount paid. Voids are negative there, so a plain sum works: over both
        // days 92.00 + 9.00 + 77.20 - 92.00 = 86.20.
        Money lines;
        for (int r = 0; r < list->rowCount(); ++r)
            lines += *Money::parse(list->index(r, 7).data().toString());
        QCOMPARE(lines.toString(), counts[2]);
        // This holds for the empty range too: finding nothing is not reported in a message.
        QCOMPARE(context->platform.messages().size(), std::size_t(0));
    }

    // Every operator sees his own takings; all operators or another one need 统计汇总.
    void otherOperatorsNeedTheQueryRight_data()
    {
        QTest::addColumn<bool>("tjhz");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QStringList>("counts"); // over both days, of the operator shown
        // Li's receipt of 92.00 on the first day and its void on the second cancel out.
        const QStringList own{"1", "1", "0.00"};
        QTest::newRow("himself without the right") << false << "002 李收款" << true << own;
        // A refused choice falls back to Li, so his own figures are expected.
        QTest::newRow("all without the right") << false << "全部管理员" << false << own;
        QTest::newRow("another without the right") << false << "001 王管理" << false << own;
        QTest::newRow("all with the right") << true << "全部管理员" << true << QStringList{"3", "1", "86.20"};
        // 9.00 + 77.20 = 86.20; the void belongs to Li, so none is counted here.
        QTest::newRow("another with the right") << true << "001 王管理" << true << QStringList{"2", "0", "86.20"};
    }
    void otherOperatorsNeedTheQueryRight()
    {
        QFETCH(bool, tjhz);
        QFETCH(QString, choice);
        QFETCH(bool, allowed);
        QFETCH(QStringList, counts);
        loginAs(kLi, tjhz);
        TakingsScreen screen(context->ctx);
        screen.show();
        // A widget has the focus only in an active window, so the focus check below needs this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        test::Probe(&screen).choose("operatorChoice", choice);
        // The right is checked when the choice is made, before the query button is pressed: a
        // refusal shows one message and puts the operator back.
        if (allowed) {
            QCOMPARE(context->platform.messages().size(), std::size_t(0));
            QCOMPARE(test::Probe(&screen).text("operatorChoice"), choice);
        } else {
            QCOMPARE(context->platform.messages().size(), std::size_t(1));
            QCOMPARE(context->platform.lastMessage(), (MessageBox{kNoRight}));
            QCOMPARE(test::Probe(&screen).text("operatorChoice"), QStringLiteral("002 李收款"));
            // The focus may return only once events are processed, so the test polls for it.
            QTRY_VERIFY(test::Probe(&screen).get<QComboBox>("operatorChoice")->hasFocus());
        }
        ask(&screen, kDay1, kDay2);
        QCOMPARE(::counts(&screen), counts);
        // The query adds no message of its own, since the box by now names an operator he may see.
        QCOMPARE(context->platform.messages().size(), std::size_t(allowed ? 0 : 1));
    }

    // A start after the end: said, the focus on the start, the list as it was.
    void refusesARangeThatEndsBeforeItStarts()
    {
        TakingsScreen screen(context->ctx);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // Opening has already listed Li's takings of the first day; these figures must survive the
        // refusal.
        const QStringList before = counts(&screen);
        QCOMPARE(before, (QStringList{"1", "0", "92.00"}));
        // With the focus elsewhere at first, the later check cannot pass just because the start
        // date had it all along.
        test::Probe(&screen).get<QDateEdit>("toDate")->setFocus();
        ask(&screen, kDay2, kDay1);
        QCOMPARE(context->platform.lastMessage(), (MessageBox{QStringLiteral("起始日期不能晚于终止日期!")}));
        QTRY_VERIFY(test::Probe(&screen).get<QDateEdit>("fromDate")->hasFocus());
        QCOMPARE(counts(&screen), before);
        QCOMPARE(test::Probe(&screen).get<QTableView>("receiptList")->model()->rowCount(), 1);

        test::Probe(&screen).click("print"); // nothing printed either
        // One message from the query and one from printing, which checks the range again by
        // itself.
        QCOMPARE(context->platform.messages().size(), std::size_t(2));
        QCOMPARE(context->platform.printPreviews().size(), std::size_t(0));
    }

    // The print shows what the boxes ask for: A4, the heading, the receipts and every total.
    void printsTheTakingsOnA4()
    {
        loginAs(kWang, true);
        context->platform.setToday(kDay2);
        TakingsScreen screen(context->ctx);
        screen.show();
        test::Probe(&screen).choose("operatorChoice", QStringLiteral("全部管理员"));
        // The end date stays at today, the second day. The query button is not pressed: printing
        // has to take in the new date itself, and the last check shows that the screen then holds
        // the same figures.
        test::Probe(&screen).get<QDateEdit>("fromDate")->setDate(kDay1);
        test::Probe(&screen).click("print");
        QCOMPARE(context->platform.printPreviews().size(), std::size_t(1));
        const QString pdf = context->platform.printPreviews()[0].pdfPath;
        const QSizeF size = pdfPageSize(pdf);
        // A4 lying on its side, in points: 297 / 25.4 * 72 = 841.89 and 210 / 25.4 * 72 = 595.28.
        QVERIFY2(std::abs(size.width() - 841.89) < 1 && std::abs(size.height() - 595.28) < 1,
                 qPrintable(QString::number(size.width())));
        const QString all = noBlanks(pdfPages(pdf).join(QString()));
        for (const char* s : {"收款日报", "日期：2026.03.09至2026.03.10", "管理员：全部管理员", "小区：00全部小区",
                              "打印日期：2026.03.10", "合计：收据3张，作废1张，实收合计86.20元"})
            QVERIFY2(all.contains(QString::fromUtf8(s)), s);
        QVERIFY(all.contains(data->first + QStringLiteral("010101101住户-92.35-0.35-92.00现金李收款作废")));
        // Each total on its line with its amount.
        const Expected e = fromTheTables(data->data, kDay1, kDay2);
        // The key must be followed directly by its amount, so a right sum beside the wrong name
        // fails.
        for (const auto* group : {&e.byOperator, &e.byMethod, &e.byItem})
            for (const auto& [key, amount] : *group)
                QVERIFY2(all.contains(key + amount.toString()), qPrintable(key + amount.toString()));
        QCOMPARE(counts(&screen), (QStringList{"3", "1", "86.20"}));
    }

    // "导出" beside "打 印" writes the receipts as the list shows them: the day a date, the receipt
    // and resident numbers text, the amounts numbers (a void's negative).
    void exportsTheReceiptsShown()
    {
        context->platform.setToday(kDay2);
        TakingsScreen screen(context->ctx);
        screen.show();
        QTemporaryDir dir;
        test::exportThrough(context->platform, &screen, "exportButton", false, dir.filePath("skrb.xlsx"));
        const QJsonObject book = test::readBack(dir.filePath("skrb.xlsx"));
        QCOMPARE(test::workbookRows(book, 1).first(),
                 QStringLiteral("收款日报 2026.03.10至2026.03.10 002 李收款 00全部小区 全部"));
        // Cells are separated by |, with a suffix for the type where it is not text. 010101101 has
        // none, so its leading zero survives; -92.00 comes back as a whole number, and the void's
        // empty cell leaves ||.
        QCOMPARE(test::workbookRows(book),
                 QStringList{"2026-03-10:datetime||" + data->first +
                             "|010101101|住户|-92.35:float|-0.35:float|-92:int|现金|李收款|作废"});
    }

    // Many receipts page over: the heading on every page, the totals at the end.
    void manyReceiptsPageOver()
    {
        // Built by hand, without a database, so that the layout is tested alone with enough
        // entries for a page break.
        takings::Report report;
        for (int i = 0; i < 70; ++i) {
            takings::Entry e;
            e.day = kDay1;
            // Minutes wrap at 60 to stay a valid time: i = 65 gives 09:05:00.
            e.time.set(QStringLiteral("09:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')).toLatin1());
            // Runs from 2026000001 to 2026000070, all of one length, so no number is contained in
            // another when they are counted below.
            e.receipt.set(QStringLiteral("2026%1").arg(i + 1, 6, 10, QLatin1Char('0')).toLatin1());
            e.resident.set("010101101");
            // The name field takes GBK bytes, so the text is encoded first.
            e.name.set(*gbk::encode(QStringLiteral("张三")));
            // Amounts rise by one fen from 10.00 to 10.69 and add up to 724.15.
            e.due = e.paid = Money::fromFen(1000 + i);
            e.method = QStringLiteral("现金");
            e.operatorName = QStringLiteral("李收款");
            e.state = QStringLiteral("正常");
            report.entries.push_back(e);
            report.total += e.paid;
        }
        report.receipts = 70;
        report.byOperator = {{QStringLiteral("李收款"), report.total}};
        report.byMethod = {{QStringLiteral("现金"), report.total}};
        report.byItem = {{QStringLiteral("水费"), report.total}};
        const reports::PagedLayout layout =
            takingsLayout(report, {kDay1, kDay1, QStringLiteral("002 李收款"), QStringLiteral("00全部小区"),
                                   QStringLiteral("全部"), kDay1});
        // On a single page the checks for repeated headings would prove nothing.
        QVERIFY(layout.pageCount() >= 2);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("skrb.pdf"));
        reports::writePdf(pdf, layout);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(int(pages.size()), layout.pageCount());
        for (const QString& page : pages) {
            QVERIFY(noBlanks(page).contains(QStringLiteral("收款日报")));
            QVERIFY(noBlanks(page).contains(QStringLiteral("管理员：002李收款")));
        }
        QVERIFY(noBlanks(pages[0]).contains(QStringLiteral("收据号")));
        QVERIFY(noBlanks(pages[0]).contains(QStringLiteral("2026000001")));
        const QString all = noBlanks(pages.join(QString()));
        // Exactly once: a page break may neither drop nor repeat a receipt.
        for (const takings::Entry& e : report.entries)
            QCOMPARE(all.count(e.receipt.text()), 1);
        QVERIFY(noBlanks(pages.back())
                    .contains(QStringLiteral("合计：收据70张，作废0张，实收合计%1元").arg(report.total.toString())));
        QVERIFY(!all.contains(QStringLiteral("…"))); // nothing cut
    }

    // An installation from before the records says it has none.
    void saysWhenThereAreNoRecords()
    {
        CounterData empty;
        ScreenContext c(empty.db());
        // The screen is never shown here: building it is enough to fill the labels.
        TakingsScreen screen(c.ctx);
        QCOMPARE(test::Probe(&screen).text("recordsSince"), QStringLiteral("尚无交费记录。"));
        QCOMPARE(counts(&screen), (QStringList{"0", "0", "0.00"}));
    }
};

// Starts the application that widgets need, then runs the tests. The moc file follows because a
// Q_OBJECT class defined in a .cpp needs its generated code included there.
QTEST_MAIN(TakingsScreenTest)
#include "takingsscreen_test.moc"
