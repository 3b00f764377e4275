/*
 * Paints layouts into PDFs in a temporary directory and reads them back with outside tools, so the
 * checks apply to the text and page size that came out, not to the calls that painted them. A
 * plain numbered listing serves the tests of page breaks, numbering and failure, while a sample
 * receipt is printed on both A4 and B5. Two tests write no PDF: one maps paper names to papers,
 * the other asks which font face the print text really gets.
 */
#include "samplereceipt.h"
#include "support/pdftext.h"

#include "reports/pagedlayout.h"
#include "reports/receiptlayout.h"

#include <QFontInfo>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv;
using namespace tv::reports;

namespace {

// Fonts and painting need the application, so SetUp makes sure of it before a test body runs.
// gtest builds a new fixture for each test, so each has a directory of its own.
class Printing : public testing::Test {
protected:
    void SetUp() override { test::ensureGuiApp(); }
    QString pdf(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// The rows need no data: each is painted from its index. Numbers start at 1 and are padded to four
// digits, so index 0 prints 住户0001, the form the test below searches for.
PagedLayout listing(int rows)
{
    PagedLayout l;
    l.rowCount = rows;
    l.rowHeight = 60;
    l.headerHeight = 100;
    l.header = [](QPainter& p, const QRectF& area, PageInfo) {
        p.setFont(printFont(50, true));
        p.drawText(area, Qt::AlignCenter, QStringLiteral("欠费住户清单"));
    };
    l.row = [](QPainter& p, const QRectF& r, int i) {
        p.setFont(printFont(30));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("住户%1").arg(i + 1, 4, 10, QLatin1Char('0')));
    };
    return l;
}

// The header on every page, the rows in order page by page, "第n页/共m页" at the foot.
TEST_F(Printing, ListingsRepeatTheHeaderAndNumberTheirPages)
{
    const PagedLayout l = listing(95);
    ASSERT_GT(l.pageCount(), 1);
    writePdf(pdf("list.pdf"), l);
    const QStringList pages = test::pdfPages(pdf("list.pdf"));
    ASSERT_EQ(pages.size(), l.pageCount());
    // Runs on across the pages, so a row lost, repeated or out of order at a page break shows.
    int next = 1;
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("欠费住户清单"))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第%1页/共%2页").arg(i + 1).arg(pages.size()))) << i;
        for (const auto& m : QRegularExpression(QStringLiteral("住户(\\d{4})")).globalMatch(pages[i]))
            EXPECT_EQ(m.captured(1).toInt(), next++);
    }
    // 95 rows leave it at 96; without this check a listing with no readable rows would pass.
    EXPECT_EQ(next, 96);
}

TEST_F(Printing, AnEmptyListingStillPrintsItsHeaderPage)
{
    writePdf(pdf("empty.pdf"), listing(0));
    const QStringList pages = test::pdfPages(pdf("empty.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第1页/共1页")));
}

// The folder does not exist, and writePdf must throw rather than return quietly.
TEST_F(Printing, AnUnwritablePdfIsRefused)
{
    EXPECT_ANY_THROW(writePdf(dir.filePath("no/such/dir/x.pdf"), listing(1)));
}

QString squeezed(const QString& s) { return QString(s).remove(QRegularExpression(QStringLiteral("\\s"))); }

struct PaperCase {
    ReceiptPaper paper;
    QSizeF points;
};

class ReceiptPapers : public Printing, public testing::WithParamInterface<PaperCase> {};

// Each layout prints the title, number, resident, rows, the total and the capitals under their
// places, on its own paper, on one page.
TEST_P(ReceiptPapers, PrintTheWholeReceiptOnItsPaper)
{
    writePdf(pdf("receipt.pdf"), receiptLayout(test::sampleReceipt(), GetParam().paper));
    const QStringList pages = test::pdfPages(pdf("receipt.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezed(pages[0]);
    // The digits stand under seven places from 万 to 分, so 234.50 is padded to 零零贰叁肆伍零. The two
    // rows add up to it: 34.50 + 200.00.
    for (const char* expected : {"阳光物业管理有限公司", "收款收据", "NO.010101101202603091405", "张三", "010101101",
                                 "01栋01单元101号", "阳光小区", "2026年03月09日", "水费", "2026年2月用水12吨", "34.50",
                                 "物业管理费", "200.00", "¥234.50", "万千佰拾元角分", "零零贰叁肆伍零", "王管理"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(pages[0]);
    EXPECT_FALSE(text.contains(QStringLiteral("第1页"))) << "a receipt of one page carries no page number";
    const QSizeF size = test::pdfPageSize(pdf("receipt.pdf"));
    EXPECT_NEAR(size.width(), GetParam().points.width(), 1);
    EXPECT_NEAR(size.height(), GetParam().points.height(), 1);
}

// A recorded payment's receipt adds 应收合计, the reduction with its reason, 实收 and the method,
// and a reprint's mark, on the same paper and still on one page; without a reduction it prints
// no 减免 line.
TEST_P(ReceiptPapers, PrintARecordedPaymentOnItsPaper)
{
    // Once with 0.50 taken off and once with nothing; the second run writes over the first one's
    // file.
    for (const Money reduction : {Money::fromFen(50), Money()}) {
        Receipt r = test::sampleReceipt();
        r.number = QStringLiteral("2026000001");
        r.mark = QStringLiteral("补打");
        // The receipt's total is what was paid, so the amount due is worked back from it: 234.50 +
        // 0.50 = 235.00.
        r.settlement =
            Receipt::Settlement{r.total + reduction, reduction,
                                reduction == Money() ? QString() : QStringLiteral("抹零"), QStringLiteral("微信")};
        writePdf(pdf("recorded.pdf"), receiptLayout(r, GetParam().paper));
        const QStringList pages = test::pdfPages(pdf("recorded.pdf"));
        ASSERT_EQ(pages.size(), 1);
        const QString text = squeezed(pages[0]);
        const QString due =
            reduction == Money() ? QStringLiteral("应收合计¥234.50") : QStringLiteral("应收合计¥235.00");
        for (const QString& expected :
             {QStringLiteral("补打"), QStringLiteral("NO.2026000001"), due, QStringLiteral("实收（小写）¥234.50"),
              QStringLiteral("零零贰叁肆伍零"), QStringLiteral("收款方式：微信"), QStringLiteral("收款人：王管理")})
            EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(pages[0]);
        EXPECT_EQ(text.contains(QStringLiteral("减免抹零-¥0.50")), reduction != Money()) << qPrintable(pages[0]);
        // Catches a 减免 line printed with a zero amount, which the longer text above would miss.
        EXPECT_EQ(text.contains(QStringLiteral("减免")), reduction != Money());
        const QSizeF size = test::pdfPageSize(pdf("recorded.pdf"));
        EXPECT_NEAR(size.width(), GetParam().points.width(), 1);
        EXPECT_NEAR(size.height(), GetParam().points.height(), 1);
    }
}

// Upright ISO sheets in points: A4 is 210 x 297 mm and B5 is 176 x 250 mm, as in 176 / 25.4 * 72 =
// 498.9.
INSTANTIATE_TEST_SUITE_P(Layouts, ReceiptPapers,
                         testing::Values(PaperCase{ReceiptPaper::A4, {595.3, 841.9}},
                                         PaperCase{ReceiptPaper::B5, {498.9, 708.7}}));

// 100000.00 needs eight digits, one more than the seven places hold (up to 99999.99). The test
// clears the capitals itself, and the layout must then print the message in their place.
TEST_F(Printing, AnAmountWithoutCapitalsPrintsTheMessageAndStillTheTotal)
{
    Receipt r = test::sampleReceipt();
    // With another title the sample's company name must vanish, which shows that the heading comes
    // from the receipt.
    r.title = QStringLiteral(".");
    r.total = Money::fromFen(10000000);
    r.capitals.reset();
    writePdf(pdf("big.pdf"), receiptLayout(r, ReceiptPaper::B5));
    const QString text = squeezed(test::pdfPages(pdf("big.pdf")).join(QString()));
    EXPECT_TRUE(text.contains(QStringLiteral("数据超出范围!")));
    EXPECT_TRUE(text.contains(QStringLiteral("¥100000.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("阳光物业管理有限公司")));
    EXPECT_FALSE(text.contains(QStringLiteral("零零零零零零零")));
}

// A blank after A4 is ignored, but case counts; an empty or unknown name gives B5.
TEST(ReceiptPaperChoice, OnlyA4GivesTheA4Receipt)
{
    EXPECT_EQ(receiptPaper(QStringLiteral("A4")), ReceiptPaper::A4);
    EXPECT_EQ(receiptPaper(QStringLiteral("A4 ")), ReceiptPaper::A4);
    for (const char* other : {"B5", "", "a4", "A5"})
        EXPECT_EQ(receiptPaper(QString::fromLatin1(other)), ReceiptPaper::B5) << other;
}

// Bold print text comes from a face that is bold itself: a bold made up from a regular face
// smears in the print preview. Regular text stays in WenQuanYi (it extracts exactly from PDFs).
TEST_F(Printing, BoldPrintTextHasARealBoldFace)
{
    struct Case {
        bool bold;
        const char* family;
        const char* style;
    };
    for (const Case c : {Case{true, "Noto Sans CJK SC", "Bold"}, Case{false, "WenQuanYi Micro Hei", "Regular"}}) {
        const QFont font = printFont(44, c.bold);
        // A QFont is just a request: QFontInfo tells what it was matched to, QRawFont which face
        // is loaded. Both fonts must be installed where the test runs.
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family)) << c.bold;
        EXPECT_EQ(info.styleName(), QString::fromLatin1(c.style)) << c.bold;
        const QRawFont face = QRawFont::fromFont(font);
        EXPECT_EQ(face.familyName(), QString::fromLatin1(c.family)) << c.bold;
        EXPECT_EQ(face.styleName(), QString::fromLatin1(c.style)) << c.bold;
    }
}

} // namespace
