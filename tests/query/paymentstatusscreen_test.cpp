/*
 * Drives the payment status screen through its widgets and compares what it shows, prints and
 * exports with seeded tables. Before each test a new database gets its charge items, then a screen
 * context over it whose platform records messages and print previews and hands out queued answers.
 * A test sets up extra rows or the login first, then builds the screen, makes its choices and
 * reads the results back by widget name. The helpers at the top turn the screen into plain string
 * lists, and compute expected arrears from the tables without going through the screen.
 */
#include "store/unitofwork.h"
#include "support/comboentries.h"
#include "support/counterscreens.h"
#include "support/exportflow.h"
#include "support/modal.h"
#include "support/pdftext.h"
#include "support/querydata.h"
#include "support/textfit.h"

#include "query/paymentstatusscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QtTest>
#include <deque>
#include <map>

using namespace tv;
using namespace Qt::StringLiterals;
using test::entries;

namespace {

// Items of sfxm: 水费 and 电费 metered in 01, 物业费 fixed in 01, 水费 again in 02.
void putItems(Database& db)
{
    // Number 0001 is in two communities on purpose: the list over both communities must show it
    // once, while community 02 alone must show it without 0002 and 0005.
    Table& t = db.table(QStringLiteral("sfxm"));
    UnitOfWork u(db);
    for (const auto& [number, community, kind, name] :
         std::initializer_list<std::array<const char*, 4>>{{"0001", "01", "非固定类", "水费"},
                                                           {"0002", "01", "非固定类", "电费"},
                                                           {"0005", "01", "固定类", "物业费"},
                                                           {"0001", "02", "非固定类", "水费"}}) {
        // The row starts blank, so columns not set here keep their blank values. Columns are
        // looked up by name, which keeps this independent of their order in the table.
        Row r = t.blankRow();
        r[std::size_t(t.field(u"项目编号"))] = QString::fromUtf8(number);
        r[std::size_t(t.field(u"小区号"))] = QString::fromUtf8(community);
        r[std::size_t(t.field(u"收费类别"))] = QString::fromUtf8(kind);
        r[std::size_t(t.field(u"收费名称"))] = QString::fromUtf8(name);
        u.append(t, r);
    }
    // The four rows go in with a single commit, after the loop.
    u.commit();
}

// Buttons are numbered from 1 to 20 by their place on the current page, so the same number means
// another resident after a change of page or community.
QPushButton* resident(QWidget* s, int i)
{
    return test::Probe(s).get<QPushButton>(QStringLiteral("resident%1").arg(i));
}

// Visible buttons as caption and colour: "01栋01单元101号 red".
QStringList buttons(QWidget* s)
{
    // isVisible() is false for the children of a window that has not been shown, so call show() on
    // the screen first or the list comes back empty. Whatever is not red is reported as blue; a
    // test that needs the exact blue must look at the style sheet itself.
    QStringList out;
    for (int i = 1; i <= 20; ++i)
        if (QPushButton* b = resident(s, i); b->isVisible())
            out << b->text() + (b->styleSheet().contains(QStringLiteral("#ff0000")) ? QStringLiteral(" red")
                                                                                    : QStringLiteral(" blue"));
    return out;
}

// The order is fixed, and the expected lists rely on it: unpaid and paid on this page, then
// residents, those in arrears, those paid up, the sum owed, and the page. "2, 1, 3, 2, 1, 113元,
// 1/1" reads as two red and one blue button among three residents.
QStringList counts(QWidget* s)
{
    QStringList out;
    for (const char* n :
         {"unpaidOnPage", "paidOnPage", "residentCount", "arrearsCount", "paidCount", "arrearsTotal", "pageOfPages"})
        out << test::Probe(s).text(n);
    return out;
}

// Residents 01bbuu1rr in buildings 01 to 03 of community 01, each with none to three open
// bills of amounts that do not repeat, and a paid one that no total may hold.
void putManyResidents(test::QueryData& data)
{
    // The bills are given pointers into these byte arrays, so the texts must outlive the loop that
    // makes them. A deque leaves its existing elements in place on push_back, and being static it
    // also outlives this function.
    static std::deque<QByteArray> amounts;
    std::vector<Resident> residents;
    std::vector<test::Bill> bills;
    for (int b = 1; b <= 3; ++b)
        for (int r = 1; r <= 25; ++r) {
            // Community 01, two digits of building, then 500 + r padded to five digits: b = 1 and
            // r = 1 give 010100501. Starting above 500 keeps clear of the numbers the other tests
            // use, such as 010101101.
            const QString number = u"01%1%2"_s.arg(b, 2, 10, QChar(u'0')).arg(500 + r, 5, 10, QChar(u'0'));
            residents.push_back(test::OfficeData::resident(number, u"住户%1"_s.arg(b * 100 + r)));
            // The remainder spreads zero to three open bills over the residents: in building 1, r
            // = 1 gives 8 % 4 = 0 bills, r = 2 gives one, r = 4 gives three. Residents with none
            // are needed to show that the list leaves them out.
            for (int k = 0; k < (b * 7 + r) % 4; ++k) {
                // For b = 1, r = 2, k = 0 this is 1074 and 10 + 26 % 90 = 36, so "1074.36".
                // Starting the fen at 10 keeps them at two digits, from 10 to 99, without padding.
                amounts.push_back(QByteArray::number((b * 1000 + r * 37 + k * 101) % 9973) + '.' +
                                  QByteArray::number(10 + (r * 13 + k) % 90));
                bills.push_back(
                    {test::billNo(qPrintable(number), "0001", 200 + k), number, u"水费"_s, amounts.back().constData()});
            }
            // The same paid amount for each resident, under another item and bill number, so a
            // total that wrongly took in paid bills would be off by multiples of 77.77.
            amounts.push_back("77.77");
            bills.push_back(
                {test::billNo(qPrintable(number), "0002", 300), number, u"电费"_s, amounts.back().constData(), true});
        }
    data.office.putResidents(residents);
    data.putBills(bills);
}

// The open bills of each resident of community 01 straight from zhzl and sfd: count and fen.
std::map<QString, std::pair<int, qint64>> openByResident(Database& db)
{
    // Keyed by resident number, so walking the map goes through the residents in number order.
    std::map<QString, std::pair<int, qint64>> out;
    const Table& zhzl = db.table(u"zhzl"_s);
    // The bare out[...] creates an entry of zero bills and zero fen, so a resident who owes
    // nothing is still in the map. Callers must test the count before treating an entry as
    // arrears.
    zhzl.scan([&](const RecordView& r) {
        if (r.text(zhzl.field(u"小区号")) == u"01"_s)
            out[r.text(zhzl.field(u"住户编号"))];
    });
    const Table& sfd = db.table(u"sfd"_s);
    // Must run after the scan of zhzl: a bill whose resident is not yet in the map is passed over,
    // which is how bills of other communities stay out. Bills with 处理情况 set are settled and
    // skipped. Sums are kept in whole fen, so comparisons are exact.
    sfd.scan([&](const RecordView& r) {
        const auto at = out.find(r.text(sfd.field(u"住户编号")));
        if (at != out.end() && !r.logical(sfd.field(u"处理情况"))) {
            ++at->second.first;
            at->second.second += r.money(sfd.field(u"应交金额")).fen();
        }
    });
    return out;
}

// The parsed result is used without a check, so the text must be a valid amount; callers pass
// regular expression captures of the form "12.83", which becomes 1283.
qint64 fenOf(const QString& text) { return Money::parse(text)->fen(); }

} // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so
// nothing a test pays or adds reaches the next one.
class PaymentStatusScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::QueryData> data;
    // Built over the database inside data, so it must be created after data and destroyed before
    // it.
    std::unique_ptr<test::ScreenContext> context;

private Q_SLOTS:
    void init()
    {
        // The items have to be in the table before a test constructs a screen, since the opening
        // lists are checked against them.
        data = std::make_unique<test::QueryData>();
        putItems(data->db());
        context = std::make_unique<test::ScreenContext>(data->db());
        // A fixed today keeps the results independent of the day the tests are run.
        context->platform.setToday(QDate(2026, 3, 9));
    }
    void cleanup()
    {
        // The context goes first because it refers to the database that data owns.
        context.reset();
        data.reset();
    }

    // At opening: the login community, the items of every community, the counts of 01.
    void opensOnTheLoginCommunityWithEveryItem()
    {
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        QCOMPARE(test::Probe(&screen).text("communityChoice"), QStringLiteral("01阳光小区"));
        // The items do not come in number order: 0002 stands before 0001. 0001 appears once
        // although both communities have it.
        QCOMPARE(entries(test::Probe(&screen).get<QComboBox>("itemChoice")),
                 (QStringList{"0000全部项目", "0002电费", "0001水费", "0005物业费"}));
        QCOMPARE(test::Probe(&screen).text("summary"), QStringLiteral("01阳光小区 全部栋 全部单元 全部住户 全部项目"));
        QCOMPARE(buttons(&screen), (QStringList{"01栋01单元101号 red", "01栋02单元201号 red", "01栋03单元301号 blue"}));
        // The open bills come to 12.83 + 100.26 = 113.09, shown in whole yuan as 113元. The
        // resident with two bills counts once among the two in arrears.
        QCOMPARE(counts(&screen), (QStringList{"2", "1", "3", "2", "1", "113元", "1/1"}));
        // With a single page there is nowhere to go in either direction.
        QVERIFY(!test::Probe(&screen).get<QPushButton>("previousPage")->isEnabled());
        QVERIFY(!test::Probe(&screen).get<QPushButton>("nextPage")->isEnabled());

        // A community narrows the items to its own; "00全部小区" leaves only "全部项目".
        test::Probe(&screen).choose("communityChoice", QStringLiteral("02河畔小区"));
        QCOMPARE(entries(test::Probe(&screen).get<QComboBox>("itemChoice")), (QStringList{"0000全部项目", "0001水费"}));
        QCOMPARE(entries(test::Probe(&screen).get<QComboBox>("buildingChoice")), (QStringList{"全部栋", "02栋"}));
        test::Probe(&screen).choose("communityChoice", QStringLiteral("00全部小区"));
        QCOMPARE(entries(test::Probe(&screen).get<QComboBox>("itemChoice")), (QStringList{"0000全部项目"}));
        // Under all communities the residents and sums of the others are added: five residents,
        // four of them owing.
        QCOMPARE(counts(&screen), (QStringList{"4", "1", "5", "4", "1", "124元", "1/1"}));

        // An item narrows the red set: 010102201 owes only 电费.
        test::Probe(&screen).choose("communityChoice", QStringLiteral("01阳光小区"));
        test::Probe(&screen).choose("itemChoice", QStringLiteral("0001水费"));
        QCOMPARE(buttons(&screen),
                 (QStringList{"01栋01单元101号 red", "01栋02单元201号 blue", "01栋03单元301号 blue"}));
        // The first resident's 12.83 is made up of 12.34 for 水费 and 0.49 for 电费, so with 水费 chosen
        // 12.34 remains and shows as 12元.
        QCOMPARE(test::Probe(&screen).text("arrearsTotal"), QStringLiteral("12元"));
        QCOMPARE(test::Probe(&screen).text("summary"), QStringLiteral("01阳光小区 全部栋 全部单元 全部住户 水费"));
    }

    // The totals of a large estate show whole ("1260" was cut to "260"), and the screen still
    // fits a 1024x768 screen.
    void theTotalsShowWhole()
    {
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        // The boxes have their final sizes once the window is exposed; measuring earlier could
        // judge a layout that is not yet in force.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Each box is tried with a figure as wide as it has to hold. The result lists the boxes
        // that would cut their text, so an empty list is the pass.
        QCOMPARE(test::cutBoxes(&screen, {{"unpaidOnPage", "999999"},
                                          {"paidOnPage", "999999"},
                                          {"residentCount", "999999"},
                                          {"arrearsCount", "999999"},
                                          {"paidCount", "999999"},
                                          {"arrearsTotal", "9999999999元"},
                                          {"pageOfPages", "9999/9999"}}),
                 QStringList());
        QVERIFY(test::fitsSmallScreen(&screen));
    }

    void refusesWithoutOpeningQuickPayment_data()
    {
        // Each row picks an item, clicks one resident button and expects one message. The blanks
        // and line breaks inside the messages are part of the comparison.
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("no item") << "0000全部项目" << 1 << "请先选择收费项目后再执行本操作! ";
        QTest::newRow("fixed item") << "0005物业费" << 1
                                    << "\n0005物业费是固定类收费,若要查看固定类收费情况\n请使用\"固定类收费预览\"功能!";
        // Button 2 is the resident who owes 电费 but not 水费, so the refusal depends on the chosen
        // item and not on the resident's whole debt.
        QTest::newRow("paid") << "0001水费" << 2 << "\n该住户的0001水费已交清! ";
    }
    void refusesWithoutOpeningQuickPayment()
    {
        QFETCH(QString, item);
        QFETCH(int, button);
        QFETCH(QString, message);
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        test::Probe(&screen).choose("itemChoice", item);
        QTest::mouseClick(resident(&screen, button), Qt::LeftButton);
        // Exactly one message: a second one would mean the click went on after the refusal.
        QCOMPARE(context->platform.messages().size(), std::size_t(1));
        QCOMPARE(context->platform.lastMessage().text, message);
        QCOMPARE(context->platform.lastMessage().title, QStringLiteral("系统提示"));
        // No dialog named ksjf may exist under the screen, so the refusal came before quick
        // payment was built.
        QVERIFY(!test::Probe(&screen).find<QDialog>("ksjf"));
    }

    // The jump hands quick payment the resident's own number, under one community and under
    // "00全部小区" (a login community that xq does not hold leaves it there, with the items of
    // every community); after paying there the button is blue and the counts follow.
    void paysThroughQuickPaymentAndShowsTheResultOnReturn_data()
    {
        // Both rows pay for the same resident. Alone in community 02 that is button 1; under all
        // communities the three residents of 01 come first, which makes it button 4.
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("community");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("countsAfter");
        QTest::newRow("community 02") << "01"
                                      << "02河畔小区" << 1 << QStringList{"0", "1", "1", "0", "1", "0元", "1/1"};
        QTest::newRow("all communities") << "09"
                                         << "00全部小区" << 4 << QStringList{"2", "3", "5", "2", "3", "16元", "1/1"};
    }
    void paysThroughQuickPaymentAndShowsTheResultOnReturn()
    {
        QFETCH(QString, login);
        QFETCH(QString, community);
        QFETCH(int, button);
        QFETCH(QStringList, countsAfter);
        // The login has to be set before the screen is constructed, because the community it opens
        // on follows from it.
        context->ctx.login.xqh = login;
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        // Chosen only when the screen did not open on it: login 01 has to switch to 02, while
        // login 09 is expected to be on "00全部小区" already.
        if (test::Probe(&screen).text("communityChoice") != community)
            test::Probe(&screen).choose("communityChoice", community);
        test::Probe(&screen).choose("itemChoice", QStringLiteral("0001水费"));
        QCOMPARE(resident(&screen, button)->text(), QStringLiteral("02栋01单元102号"));
        QString shown;
        // Has to be registered before the click: quick payment is modal, so the click returns only
        // after the dialog has closed. The answers are queued ahead of "action" in the order the
        // questions come, first the amount and then the receipt.
        test::onNextModal([&](QWidget* payment) {
            shown = test::Probe(payment).text("communityBox") + test::Probe(payment).text("lookupBox");
            context->platform.queueAnswer(MessageBox::Ok); // the amount
            context->platform.queueAnswer(MessageBox::No); // no receipt
            test::Probe(payment).click("action");
            test::Probe(payment).click("close");
        });
        QTest::mouseClick(resident(&screen, button), Qt::LeftButton);
        // The two boxes joined give the full resident number: community 02, building 02, unit 01,
        // room 102.
        QCOMPARE(shown, QStringLiteral("020201102"));
        // Looks at the stored bill rather than the screen; the index counts from zero, so this is
        // the fifth bill.
        QCOMPARE(data->paidOnDisk()[4], true);
        // Coming back must not reset the choices, or the counts below would describe another
        // range.
        QCOMPARE(test::Probe(&screen).text("communityChoice"), community);
        QCOMPARE(test::Probe(&screen).text("itemChoice"), QStringLiteral("0001水费"));
        // Checked against the exact colour, since buttons() calls anything that is not red blue.
        QVERIFY(resident(&screen, button)->styleSheet().contains(QStringLiteral("#0000ff")));
        QCOMPARE(counts(&screen), countsAfter);
    }

    void pagesTwentyResidents_data()
    {
        QTest::addColumn<int>("residents");
        QTest::addColumn<QList<int>>("visible"); // per page
        QTest::addColumn<QStringList>("pageTexts");
        // Without residents the page text is "1/0": the current page stays 1 while the number of
        // pages is 0.
        QTest::newRow("none") << 0 << QList<int>{0} << QStringList{"1/0"};
        QTest::newRow("45") << 45 << QList<int>{20, 20, 5} << QStringList{"1/3", "2/3", "3/3"};
    }
    void pagesTwentyResidents()
    {
        QFETCH(int, residents);
        QFETCH(QList<int>, visible);
        QFETCH(QStringList, pageTexts);
        std::vector<Resident> rows;
        // The numbers run from 040900100 upwards, so the 45 residents share community 04 and
        // building 09 and are split by page size alone.
        for (int i = 0; i < residents; ++i)
            rows.push_back(
                test::OfficeData::resident(QStringLiteral("0409%1").arg(100 + i, 5, 10, QLatin1Char('0')), {}));
        // A name with a quotation mark and a blank filters like any other.
        data->office.putCommunities({{"04", "新\"村 二期", {}, {}, {}, {}, {}, {}}});
        // Community and residents are stored before the screen is built, so that the new community
        // can be chosen in it.
        data->office.putResidents(rows);
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        test::Probe(&screen).choose("communityChoice", QStringLiteral("04新\"村 二期"));
        QCOMPARE(test::Probe(&screen).text("residentCount"), QString::number(residents));
        auto* previous = test::Probe(&screen).get<QPushButton>("previousPage");
        auto* next = test::Probe(&screen).get<QPushButton>("nextPage");
        // Each round checks a page and then clicks next, including on the last page, where the
        // click must change nothing.
        for (int page = 0; page < visible.size(); ++page) {
            QCOMPARE(int(buttons(&screen).size()), visible[page]);
            QCOMPARE(test::Probe(&screen).text("pageOfPages"), pageTexts[page]);
            QCOMPARE(previous->isEnabled(), page != 0);
            // Next is disabled on the last page, except when there are no residents: there it
            // stays enabled, and the check after the loop shows that clicking it still moves
            // nothing.
            QCOMPARE(next->isEnabled(), residents == 0 || page != visible.size() - 1);
            QTest::mouseClick(next, Qt::LeftButton);
        }
        QCOMPARE(test::Probe(&screen).text("pageOfPages"), pageTexts.back()); // past the last page nothing moves
    }

    void printsTheArrearsOfTheRangeAndItem()
    {
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        test::Probe(&screen).choose("itemChoice", QStringLiteral("0002电费"));
        test::Probe(&screen).click("printArrears");
        QCOMPARE(context->platform.printPreviews().size(), std::size_t(1));
        // Blanks and line breaks are removed because text taken from a PDF may be broken up
        // anywhere by the layout; the expected strings are therefore written without blanks.
        const QString pdf =
            test::pdfText(context->platform.printPreviews()[0].pdfPath).remove(QRegularExpression("\\s"));
        QVERIFY(pdf.contains(QStringLiteral("01阳光小区全部栋全部单元全部住户电费")));
        QVERIFY(pdf.contains(QStringLiteral("100.26")));
        // 12.34 is the first resident's 水费, which must not get into a list for 电费. The total below
        // is 100.26 + 0.49 = 100.75 from two residents.
        QVERIFY(!pdf.contains(QStringLiteral("12.34")));
        QVERIFY(pdf.contains(QStringLiteral("欠费户数2户，欠费金额100.75元")));

        test::Probe(&screen).choose("itemChoice", QStringLiteral("0005物业费"));
        test::Probe(&screen).click("printArrears");
        // Still the one preview from before: an empty range gives a message instead of an empty
        // print.
        QCOMPARE(context->platform.printPreviews().size(), std::size_t(1));
        QCOMPARE(context->platform.lastMessage().text, QStringLiteral("你选择的范围内无欠费数据!"));
    }

    // "按户汇总": one line per resident with its open bills' count and sum, a subtotal after each
    // building, each page's total and the running total, the grand total at the end; every
    // figure against sums made straight from the tables.
    void arrearsByHouseholdAddUp()
    {
        putManyResidents(*data);
        // Taken from the tables before anything is printed, so the expected figures owe nothing to
        // the code under test.
        const auto open = openByResident(data->db());
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        const test::Probe p(&screen);
        // The box has to be ticked before printing, as it decides the form of the list.
        p.get<QCheckBox>(u"byHousehold"_s)->setChecked(true);
        p.click("printArrears");
        QCOMPARE(context->platform.printPreviews().size(), std::size_t(1));
        const QStringList pages = test::pdfPages(context->platform.printPreviews()[0].pdfPath);
        // Of the 75 added residents 56 owe something, enough for several pages; with a single page
        // the running total could not be told from the page total.
        QVERIFY(pages.size() >= 3);

        // Captures the resident number, the number of bills and the sum. The nine digits at the
        // start keep subtotal and footer lines from matching.
        const QRegularExpression residentLine(u"^\\s*(\\d{9})\\s.*\\s(\\d+)\\s+(-?\\d+\\.\\d\\d)\\s*$"_s);
        const QRegularExpression subtotalLine(u"(\\S+栋) 小计：(\\d+) 户\\s+(\\d+)\\s+(-?\\d+\\.\\d\\d)\\s*$"_s);
        const QRegularExpression footer(u"本页合计：(-?\\d+\\.\\d\\d) 元\\s+累计：(-?\\d+\\.\\d\\d) 元"_s);
        std::map<QString, qint64> buildings; // the building's sum as the tables give it
        for (const auto& [number, due] : open)
            if (due.first)
                buildings[number.mid(2, 2)] += due.second;
        int residents = 0, bills = 0, subtotals = 0;
        qint64 running = 0, grand = 0;
        for (const QString& page : pages) {
            qint64 onPage = 0;
            for (const QString& line : page.split(u'\n')) {
                if (const auto m = residentLine.match(line); m.hasMatch()) {
                    // at() throws for a number that is not in the tables, so an invented resident
                    // fails the test instead of counting as zero.
                    const auto want = open.at(m.captured(1));
                    QCOMPARE(m.captured(2).toInt(), want.first);
                    QCOMPARE(fenOf(m.captured(3)), want.second);
                    QVERIFY(want.first > 0);
                    // Adds the figure from the tables, so the page footer is checked against them
                    // and not against the printed lines.
                    onPage += want.second;
                    ++residents;
                    bills += want.first;
                } else if (const auto t = subtotalLine.match(line); t.hasMatch()) {
                    // The caption may have the community's name in front; its last three
                    // characters are like "01栋", and the first two of those are the building.
                    const QString building = t.captured(1).right(3).left(2);
                    QCOMPARE(fenOf(t.captured(4)), buildings.at(building));
                    ++subtotals;
                }
            }
            running += onPage;
            const auto f = footer.match(page);
            QVERIFY2(f.hasMatch(), qPrintable(page));
            // The first capture covers this page alone, the second everything up to and including
            // it.
            QCOMPARE(fenOf(f.captured(1)), onPage);
            QCOMPARE(fenOf(f.captured(2)), running);
        }
        for (const auto& [number, due] : open)
            grand += due.second;
        int owing = 0, openBills = 0;
        for (const auto& [number, due] : open) {
            // A comparison adds 1 or 0, so this counts the residents with at least one open bill.
            owing += due.first > 0;
            openBills += due.first;
        }
        // The loop above can check only lines that were printed. These counts catch a resident or
        // a bill that was left out.
        QCOMPARE(residents, owing);
        QCOMPARE(bills, openBills);
        QCOMPARE(subtotals, 3); // buildings 01 (the office's residents too), 02 and 03
        QCOMPARE(running, grand);
        QVERIFY(pages.back().contains(
            u"总计：欠费户数 %1 户，欠费笔数 %2 笔，欠费金额 %3 元"_s.arg(owing).arg(openBills).arg(
                Money::fromFen(grand).toString())));

        // The export of the same list: one row per resident, the amounts as numbers.
        QTemporaryDir dir;
        test::exportThrough(context->platform, &screen, "exportArrears", false, dir.filePath(u"qf.xlsx"_s));
        const QStringList rows = test::workbookRows(test::readBack(dir.filePath(u"qf.xlsx"_s)));
        QCOMPARE(rows.size(), owing);
        qint64 exported = 0;
        for (const QString& row : rows) {
            // Seven cells per row, with the resident number first and the amount last.
            const QStringList cells = row.split(u'|');
            QCOMPARE(cells.size(), 7);
            // Keeps what stands before the first colon of the cell, which is the number itself.
            const QString amount = cells[6].section(u':', 0, 0);
            // Rounded because a decimal amount times 100 can land just below the whole number of
            // fen as a double, and cutting it off would lose one.
            exported += qRound64(amount.toDouble() * 100);
            QCOMPARE(qRound64(amount.toDouble() * 100), open.at(cells[0]).second);
        }
        QCOMPARE(exported, grand);
    }

    // "导出" of the range: every resident in it, owing or not, with its phones and arrears.
    void exportsTheRange()
    {
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        QTemporaryDir dir;
        test::exportThrough(context->platform, &screen, "exportButton", true, dir.filePath(u"fw.csv"_s));
        // The first data row has 12.34 + 0.49 = 12.83 over two bills. The resident who owes
        // nothing is listed too, with 0 and 0.00, unlike in the arrears list.
        QCOMPARE(test::csvRows(test::readBack(dir.filePath(u"fw.csv"_s))),
                 (QStringList{u"住户编号|姓名|住址|手机|联系电话|欠费笔数|欠费金额"_s,
                              u"010101101|张三|阳光小区01栋01单元101号||0571-1234567|2|12.83"_s,
                              u"010102201|李四|阳光小区01栋02单元201号|||1|100.26"_s,
                              u"010103301|赵六|阳光小区01栋03单元301号|||0|0.00"_s}));
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(PaymentStatusScreenTest)
#include "paymentstatusscreen_test.moc"
