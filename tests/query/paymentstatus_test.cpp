/*
 * Checks who has paid and who owes in a range of residents, with fixed figures from small test
 * databases. A RangeIndex supplies the residents and an OpenArrears the open bills; paymentStatus
 * joins the two into counts and a total, and statusPage cuts that result into pages of twenty
 * buttons. arrearsList takes the same two objects and gives the single bills, which the last test
 * prints to a PDF and reads back. OpenArrears is a summary read at one moment, so it has to be
 * built again after a payment.
 */
#include "support/pdftext.h"
#include "support/querydata.h"

#include "query/arrearslist.h"
#include "query/paymentstatus.h"
#include "reports/arrearslayout.h"
#include "store/queries.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv;

namespace {

// A null pointer means no restriction at that level.
std::optional<QString> opt(const char* v) { return v ? std::optional<QString>(QString::fromUtf8(v)) : std::nullopt; }

// The numbers of the residents who owe, in the order of the status. A status entry holds only the
// record number, so the number is looked up in the range's resident table.
QStringList redOf(const PaymentStatus& s, const RangeIndex& range)
{
    QStringList out;
    for (const PaymentStatus::Resident& r : s.residents)
        if (r.owes)
            out << range.residents().at(r.recno).text(range.residents().field(u"住户编号"));
    return out;
}

// A range, an optional item and what must come out: countZh residents, zqf of them owing, the
// exact sum in fen, the rounded text, and the numbers of those who owe.
struct CountCase {
    const char* label;
    const char *community, *building, *unit;
    const char* item;
    int countZh, zqf;
    std::int64_t fen;
    const char* total;
    QStringList red;
};

class Counts : public testing::TestWithParam<CountCase> {};

// Open and paid bills, with and without an item, a resident without bills, a bill of nobody
// and a resident whose community was deleted.
TEST_P(Counts, countsResidentsBillsAndTotal)
{
    const CountCase& c = GetParam();
    test::QueryData data;
    const RangeIndex range(data.db());
    const OpenArrears open(data.db());
    const PaymentStatus s = paymentStatus(range, open, {opt(c.community), opt(c.building), opt(c.unit)}, opt(c.item));
    EXPECT_EQ(s.countZh(), c.countZh);
    EXPECT_EQ(s.zqf, c.zqf);
    // Whoever does not owe counts as paid, including a resident without bills: with 5 residents
    // and 4 owing, 1 is left.
    EXPECT_EQ(s.zyjf(), c.countZh - c.zqf);
    EXPECT_EQ(s.arrears.fen(), c.fen);
    EXPECT_EQ(s.arrearsText(), QString::fromUtf8(c.total));
    EXPECT_EQ(redOf(s, range), c.red);
}

// The sums fit together: 11309 for community 01, 750 for 02 and 333 for 03 make 12392, shown as
// 124元. An item narrows the bills but not the residents: 0003 has no open bill in 01, yet its 3
// residents are still counted. An unknown community gives zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, Counts,
    testing::Values(
        CountCase{"all",
                  nullptr,
                  nullptr,
                  nullptr,
                  nullptr,
                  5,
                  4,
                  12392,
                  "124元",
                  {"010101101", "010102201", "020201102", "030101101"}},
        CountCase{"allItem0001",
                  nullptr,
                  nullptr,
                  nullptr,
                  "0001",
                  5,
                  3,
                  2317,
                  "23元",
                  {"010101101", "020201102", "030101101"}},
        CountCase{"community01", "01", nullptr, nullptr, nullptr, 3, 2, 11309, "113元", {"010101101", "010102201"}},
        CountCase{
            "community01Item0002", "01", nullptr, nullptr, "0002", 3, 2, 10075, "101元", {"010101101", "010102201"}},
        CountCase{"itemWithoutBills", "01", nullptr, nullptr, "0003", 3, 0, 0, "0元", {}},
        CountCase{"deletedCommunity", "03", nullptr, nullptr, nullptr, 1, 1, 333, "3元", {"030101101"}},
        CountCase{"unit", "01", "01", "02", nullptr, 1, 1, 10026, "100元", {"010102201"}},
        CountCase{"nobody", "07", nullptr, nullptr, nullptr, 0, 0, 0, "0元", {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Half a yuan rounds away from zero in "欠费总额"; the total itself stays exact.
TEST(ArrearsText, roundsHalfAwayFromZeroOnlyForDisplay)
{
    PaymentStatus s;
    // 2.50 is exactly half and must become 3; rounding half to even would give 2.
    s.arrears = Money::fromFen(250);
    EXPECT_EQ(s.arrearsText(), QStringLiteral("3元"));
    s.arrears = Money::fromFen(249);
    EXPECT_EQ(s.arrearsText(), QStringLiteral("2元"));
}

struct PagingCase {
    int residents;
    int pages;
    // Page p is at index p - 1. Without residents pages is 0, but the list still holds one entry,
    // because page 1 can be asked for even then.
    std::vector<int> buttonsPerPage; // pages 1..pages (page 1 alone when there is none)
};

class Paging : public testing::TestWithParam<PagingCase> {};

TEST_P(Paging, twentyButtonsAPage)
{
    const PagingCase& c = GetParam();
    test::OfficeData office;
    office.putCommunities({{"01", "阳光小区", {}, {}, {}, {}, {}, {}}});
    std::vector<Resident> rows;
    // The running number is padded to five digits, so the first resident is 010100100: community
    // 01, building 01, unit 00, number 100. With 45 residents the last is 144, so text order and
    // number order agree.
    for (int i = 0; i < c.residents; ++i)
        rows.push_back(test::OfficeData::resident(QStringLiteral("0101%1").arg(100 + i, 5, 10, QLatin1Char('0')), {}));
    std::reverse(rows.begin(), rows.end()); // stored backwards: shown by number
    office.putResidents(rows);
    QDir(office.dir().file(QStringLiteral("data"))).mkpath(QStringLiteral("2026"));
    // The bill table exists but has no rows, so nobody owes and each button counts as paid.
    Database::createTableFile(office.dir().data(QStringLiteral("2026/sfd.dbf")), schema::sfd(), {});
    office.db().setSearchPath({QStringLiteral("data"), QStringLiteral("data/2026")});

    const RangeIndex range(office.db());
    const OpenArrears open(office.db());
    const PaymentStatus s = paymentStatus(range, open, {QStringLiteral("01")}, std::nullopt);
    ASSERT_EQ(s.pages(), c.pages);
    // An empty range is still asked for page 1, which must come back without buttons.
    for (int page = 1; page <= std::max(1, c.pages); ++page) {
        SCOPED_TRACE(page);
        const StatusPage p = statusPage(s, range, page);
        ASSERT_EQ(int(p.buttons.size()), c.buttonsPerPage[std::size_t(page - 1)]);
        EXPECT_EQ(p.yjf, int(p.buttons.size()));
        EXPECT_EQ(p.wjf, 0);
        EXPECT_EQ(p.previousEnabled(), page != 1);
        EXPECT_EQ(p.nextEnabled(), page != c.pages);
        EXPECT_EQ(p.pageText(), QStringLiteral("%1/%2").arg(page).arg(c.pages));
        if (!p.buttons.empty()) {
            // Page 3 starts after 40 residents, so its first button is 010100140.
            const int first = (page - 1) * 20;
            EXPECT_EQ(p.buttons.front().number, QStringLiteral("0101%1").arg(100 + first, 5, 10, QLatin1Char('0')));
            EXPECT_EQ(p.buttons.front().caption, QStringLiteral("01栋00单元%1号").arg(100 + first));
        }
    }
}

// The sizes lie around the page limit: 20 fill one page exactly, 21 need a second page for a
// single button, and 45 leave 5 on the third.
INSTANTIATE_TEST_SUITE_P(Cases, Paging,
                         testing::Values(PagingCase{0, 0, {0}}, PagingCase{20, 1, {20}}, PagingCase{21, 2, {20, 1}},
                                         PagingCase{45, 3, {20, 20, 5}}),
                         [](const auto& info) { return std::to_string(info.param.residents); });

// Each button keeps its resident's own number: under "00全部小区", and for a resident whose
// number does not begin with its 小区号.
TEST(StatusPageButtons, carryTheResidentsOwnNumber)
{
    test::QueryData data;
    // The number begins with 99 while the community is 02, so code that took the community from
    // the number would lose this resident.
    Resident odd = test::OfficeData::resident("990501101", "钱七");
    odd.community = QStringLiteral("02");
    // Stored before the RangeIndex is built, so that the index includes the added resident.
    data.office.putResidents({odd});
    const RangeIndex range(data.db());
    const OpenArrears open(data.db());

    const StatusPage all = statusPage(paymentStatus(range, open, {}, std::nullopt), range, 1);
    QStringList numbers, captions;
    for (const StatusPage::Button& b : all.buttons) {
        numbers << b.number;
        captions << b.caption;
    }
    // Sorted by the whole number, so the added resident comes last and not next to the other one
    // of 02.
    EXPECT_EQ(numbers, (QStringList{"010101101", "010102201", "010103301", "020201102", "030101101", "990501101"}));
    EXPECT_EQ(captions[3], QStringLiteral("02栋01单元102号"));
    // Four of the six owe; 010103301 and the added resident have no open bill.
    EXPECT_EQ(all.wjf, 4);
    EXPECT_EQ(all.yjf, 2);

    // The range goes by the resident's community, so both numbers appear under 02.
    const StatusPage two = statusPage(paymentStatus(range, open, {QStringLiteral("02")}, std::nullopt), range, 1);
    ASSERT_EQ(two.buttons.size(), 2u);
    EXPECT_EQ(two.buttons[0].number, QStringLiteral("020201102"));
    EXPECT_EQ(two.buttons[1].number, QStringLiteral("990501101"));
    // The caption names building 05, unit 01 and number 101 and leaves out the leading 99.
    EXPECT_EQ(two.buttons[1].caption, QStringLiteral("05栋01单元101号"));
}

// A payment made after the summary was read shows once the summary is read again.
TEST(OpenArrearsSummary, isReadAgainAfterAPayment)
{
    test::QueryData data;
    const RangeIndex range(data.db());
    // The range is kept for both readings, as a payment does not change the residents; only
    // OpenArrears is built again.
    EXPECT_EQ(paymentStatus(range, OpenArrears(data.db()), {QStringLiteral("02")}, std::nullopt).zqf, 1);
    // Pays every open bill of the one resident of 02 who owes, so count and sum must both fall to
    // zero.
    queries::markPaid(data.db(), queries::openBillsOf(data.db(), QStringLiteral("020201102")));
    const PaymentStatus after = paymentStatus(range, OpenArrears(data.db()), {QStringLiteral("02")}, std::nullopt);
    EXPECT_EQ(after.zqf, 0);
    EXPECT_EQ(after.arrears, Money());
}

// One text for each bill, with empty cells kept, so a missing phone or address shows as nothing
// between two bars.
QStringList lines(const std::vector<ArrearsRow>& rows)
{
    QStringList out;
    for (const ArrearsRow& r : rows)
        out << QStringList{r.resident, r.name, r.charge, r.due.toString(), r.remark, r.address, r.phone}.join(u'|');
    return out;
}

// By number, then in the order of sfd; the resident of the deleted community stays, with an
// empty address; paid bills and bills of nobody are left out.
TEST(ArrearsList, holdsEveryOpenBillOfTheRangeAndItem)
{
    test::QueryData data;
    const RangeIndex range(data.db());
    const OpenArrears open(data.db());
    // The five amounts add up to 123.92, the same total that paymentStatus gives for the whole
    // range.
    EXPECT_EQ(lines(arrearsList(data.db(), range, open, {}, std::nullopt)),
              (QStringList{
                  "010101101|张三|水费|12.34|2026年3月|阳光小区01栋01单元101号|0571-1234567",
                  "010101101|张三|电费|0.49|2026年3月|阳光小区01栋01单元101号|0571-1234567",
                  "010102201|李四|电费|100.26|2026年3月|阳光小区01栋02单元201号|",
                  "020201102|张三|水费|7.50|2026年3月|河畔小区02栋01单元102号|0571-7654321",
                  "030101101|王五|水费|3.33|2026年3月||",
              }));
    // Range and item apply together: 0.49 + 100.26 is the 100.75 counted for the same choice
    // above.
    EXPECT_EQ(lines(arrearsList(data.db(), range, open, {QStringLiteral("01")}, QStringLiteral("0002"))),
              (QStringList{
                  "010101101|张三|电费|0.49|2026年3月|阳光小区01栋01单元101号|0571-1234567",
                  "010102201|李四|电费|100.26|2026年3月|阳光小区01栋02单元201号|",
              }));
    EXPECT_TRUE(arrearsList(data.db(), range, open, {QStringLiteral("01")}, QStringLiteral("0003")).empty());
}

// The printed list: title, range and date, the rows to two decimals, headings on every page,
// the totals once at the end.
TEST(QfLayout, printsRangeRowsAndTotals)
{
    // Laying out and drawing text needs fonts, which Qt provides only once a GUI application
    // exists.
    test::ensureGuiApp();
    QTemporaryDir dir;
    test::QueryData data;
    const RangeIndex range(data.db());
    std::vector<ArrearsRow> rows = arrearsList(data.db(), range, OpenArrears(data.db()), {}, std::nullopt);
    // A copy and not a reference: push_back may move the rows to new memory, and a reference to
    // the first would then be invalid.
    const ArrearsRow first = rows.front();
    for (int i = 0; i < 60; ++i)
        rows.push_back(first); // 65 rows: more than one page
    const QString pdf = dir.filePath(QStringLiteral("qf.pdf"));
    reports::writePdf(
        pdf, arrearsLayout(rows, QStringLiteral("00全部小区 全部栋 全部单元 全部住户 全部项目"), QDate(2026, 3, 9)));

    const QStringList pages = test::pdfPages(pdf);
    // With a single page the repeated headings and the place of the totals would not be tested.
    ASSERT_GE(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i) {
        const QString page = QString(pages[i]).remove(QRegularExpression(QStringLiteral("\\s")));
        SCOPED_TRACE(i);
        EXPECT_TRUE(page.contains(QStringLiteral("欠费住户清单")));
        EXPECT_TRUE(page.contains(QStringLiteral("00全部小区全部栋全部单元全部住户全部项目")));
        EXPECT_TRUE(page.contains(QStringLiteral("2026.03.09")));
        EXPECT_TRUE(page.contains(QStringLiteral("住户编号姓名欠费名称欠费金额摘要住址联系电话")));
        EXPECT_TRUE(page.contains(QStringLiteral("第%1页/共%2页").arg(i + 1).arg(pages.size())));
        // Holds in both directions: the totals must be on the last page and must not be on an
        // earlier one.
        EXPECT_EQ(page.contains(QStringLiteral("合计")), i == pages.size() - 1);
    }
    // The added rows repeat one resident, so the 65 rows still count as four households while
    // their amounts are all summed.
    const QString last = QString(pages.back()).remove(QRegularExpression(QStringLiteral("\\s")));
    // 123.92 + 60 × 12.34 = 864.32, four residents in arrears
    EXPECT_TRUE(last.contains(QStringLiteral("欠费户数4户，欠费金额864.32元"))) << last.toStdString();
    // The third row is on the first page, where its amount must keep both decimals.
    EXPECT_TRUE(QString(pages.front()).contains(QStringLiteral("100.26")));
}

} // namespace
