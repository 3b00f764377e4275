// The print preview and printing from it, as the operator does: the preview shows one page at a
// time, painted when it is shown; its print button opens the print dialog (set to PDF output
// here) and prints behind the busy dialog. The page that comes out is the layout's own, whatever
// paper the print dialog would have chosen; a cancelled PDF leaves no file.
#include "samplereceipt.h"
#include "support/modal.h"
#include "support/pdftext.h"

#include "fixedcharge/listinglines.h"
#include "platform/pagepreview.h"
#include "platform/qtplatform.h"
#include "reports/arrearslayout.h"
#include "reports/listinglayout.h"
#include "reports/pagedlayout.h"
#include "reports/receiptlayout.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <set>

using namespace tv;
using tv::test::onNextModal;

using LayoutMaker = std::function<reports::PagedLayout()>;
Q_DECLARE_METATYPE(LayoutMaker)

namespace {

constexpr int kBigPages = 20000;

// A listing of 20,000 pages whose rows are made as they are painted; `painted` collects the
// rows asked for.
reports::PagedLayout bigListing(std::set<int>& painted)
{
    reports::PagedLayout l = reports::listingLayout(0);
    l.rowCount = l.rowsPerPage() * kBigPages;
    l.header = [](QPainter& p, const QRectF& area, reports::PageInfo) {
        reports::paintListingTop(p, area, QStringLiteral("欠费住户清单"), QStringLiteral("范围：00全部小区"),
                                 QString());
    };
    l.row = [&painted](QPainter& p, const QRectF& line, int i) {
        painted.insert(i);
        reports::paintCell(p, line, QStringLiteral("第%1行").arg(i + 1), Qt::AlignLeft);
    };
    return l;
}

// Fills the print dialog for PDF output into `pdf` and accepts it.
void printToPdf(QWidget* w, const QString& pdf)
{
    auto* dialog = qobject_cast<QPrintDialog*>(w);
    auto* printers = w->findChild<QComboBox*>("printers");
    auto* file = w->findChild<QLineEdit*>("filename");
    if (!dialog || !printers || !file)
        return (void)w->close();
    printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
    file->setText(pdf);
    dialog->accept();
}

bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

class PrintPathTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printingFromThePreviewKeepsTheLayoutsPage_data();
    void printingFromThePreviewKeepsTheLayoutsPage();
    void aPreviewOfTwentyThousandPagesShowsTheFirstAndTheLast();
    void aCancelledPdfLeavesNoFile();
    void theWholePageFillsTheRoomOfTheOpenedPreview();
    void aPdfThatCannotBeWrittenIsReported();
};

void PrintPathTest::printingFromThePreviewKeepsTheLayoutsPage_data()
{
    QTest::addColumn<LayoutMaker>("layout");
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QString>("text");

    const QSizeF b5Portrait(498.9, 708.7), a4Portrait(595.3, 841.9), a4Landscape(841.9, 595.3);
    const auto receipt = [](reports::ReceiptPaper paper) {
        return LayoutMaker([paper] { return reports::receiptLayout(test::sampleReceipt(), paper); });
    };
    QTest::newRow("dy_sfd_b5") << receipt(reports::ReceiptPaper::B5) << b5Portrait << "收款收据";
    QTest::newRow("dy_sfd") << receipt(reports::ReceiptPaper::A4) << a4Portrait << "收款收据";
    QTest::newRow("dy_gdl") << LayoutMaker([] {
        QStringList row{"阳光小区01栋01单元101号", "张三", "", "", "物业费", "部分"};
        for (int m = 1; m <= 12; ++m)
            row << (m <= 3 ? "已交" : "未交");
        return fixedcharge::dyGdlLayout({row}, QStringLiteral("01阳光小区 全部栋 全部单元 全部住户 物业费"));
    }) << a4Landscape << "固定类收费情况一览";
    QTest::newRow("dy_qf") << LayoutMaker([] {
        const ArrearsRow row{"010101101", "张三", "水费", Money::fromFen(3450), "2026年2月", "阳光小区01栋01单元101号",
                             "5551234"};
        return arrearsLayout({row}, QStringLiteral("01阳光小区 全部栋 全部单元 全部住户"), QDate(2026, 3, 9));
    }) << a4Landscape << "欠费住户清单";
}

void PrintPathTest::printingFromThePreviewKeepsTheLayoutsPage()
{
    QFETCH(LayoutMaker, layout);
    QFETCH(QSizeF, points);
    QFETCH(QString, text);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("printed.pdf");
    bool closed = false;
    onNextModal([&](QWidget* w) {
        auto* print = w->findChild<QPushButton*>("print");
        if (!print)
            return (void)w->close();
        onNextModal([&](QWidget* w) { printToPdf(w, pdf); });
        print->click(); // runs the print dialog; the preview closes once it has printed
        closed = !w->isVisible();
        if (!closed)
            w->close();
    });
    QtPlatform platform;
    reports::preview(platform, nullptr, QStringLiteral("打印预览"), layout());

    QVERIFY(closed);
    QVERIFY(QFile::exists(pdf));
    const QSizeF size = test::pdfPageSize(pdf);
    QVERIFY2(qAbs(size.width() - points.width()) < 1 && qAbs(size.height() - points.height()) < 1,
             qPrintable(QStringLiteral("page %1 x %2 pt").arg(size.width()).arg(size.height())));
    const QString printedText = test::pdfText(pdf).remove(QRegularExpression("\\s"));
    QVERIFY2(printedText.contains(text), qPrintable(printedText));
}

// The preview opens on page 1 having painted it alone, and its last-page button shows the last
// page: its rows, and the same picture as that page painted on its own.
void PrintPathTest::aPreviewOfTwentyThousandPagesShowsTheFirstAndTheLast()
{
    std::set<int> painted;
    const reports::PagedLayout layout = bigListing(painted);
    const int perPage = layout.rowsPerPage();
    std::set<int> firstRows, lastRows;
    QString count, number;
    bool inked = false, same = false;
    onNextModal([&](QWidget* w) {
        auto* preview = qobject_cast<PagePreview*>(w);
        auto* last = w->findChild<QPushButton*>("lastPage");
        if (!preview || !last)
            return (void)w->close();
        firstRows = painted;
        painted.clear();
        count = w->findChild<QLabel*>("pageCount")->text();
        inked = hasInk(preview->shownImage());
        last->click();
        lastRows = painted;
        number = w->findChild<QSpinBox*>("pageNumber")->text();
        const QImage shown = preview->shownImage();
        same = shown ==
               PagePreview::render(reports::pages(layout), kBigPages, shown.width()).convertToFormat(shown.format());
        w->close();
    });
    QtPlatform platform;
    reports::preview(platform, nullptr, QStringLiteral("欠费住户清单"), layout);

    QCOMPARE(count, QStringLiteral("共20000页"));
    QVERIFY(inked);
    std::set<int> wantFirst, wantLast;
    for (int i = 0; i < perPage; ++i) {
        wantFirst.insert(i);
        wantLast.insert((kBigPages - 1) * perPage + i);
    }
    QCOMPARE(firstRows, wantFirst); // page 1 only: nothing else was painted to open
    QCOMPARE(number, QStringLiteral("20000"));
    QVERIFY(lastRows.count((kBigPages - 1) * perPage) && lastRows.count(kBigPages * perPage - 1));
    QCOMPARE(lastRows, wantLast);
    QVERIFY(same);
}

// "整页" fits the page to the room the page area has once the window has taken its size (a
// window manager resizes it after it has opened): not to the size the area had before.
void PrintPathTest::theWholePageFillsTheRoomOfTheOpenedPreview()
{
    QSize shown, room;
    onNextModal([&](QWidget* w) {
        auto* preview = qobject_cast<PagePreview*>(w);
        auto* area = w->findChild<QScrollArea*>("pageArea");
        if (!preview || !area)
            return (void)w->close();
        w->resize(w->size() - QSize(200, 150));
        const auto fits = [&] {
            shown = preview->shownImage().deviceIndependentSize().toSize();
            room = area->viewport()->size() - QSize(16, 16);
            return std::abs(shown.width() - room.width()) <= 2 || std::abs(shown.height() - room.height()) <= 2;
        };
        for (int i = 0; i < 50 && !fits(); ++i)
            QTest::qWait(20);
        w->close();
    });
    QtPlatform platform;
    std::set<int> painted;
    reports::preview(platform, nullptr, QStringLiteral("欠费住户清单"), bigListing(painted));
    QVERIFY2(room.width() > 300, qPrintable(QStringLiteral("room %1x%2").arg(room.width()).arg(room.height())));
    QVERIFY2(std::abs(shown.width() - room.width()) <= 2 || std::abs(shown.height() - room.height()) <= 2,
             qPrintable(QStringLiteral("page %1x%2 in %3x%4")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(room.width())
                            .arg(room.height())));
}

// "取消" in the busy dialog while every page goes to a PDF: the printing stops and neither the
// PDF nor a part of it is left; the preview stays open.
void PrintPathTest::aCancelledPdfLeavesNoFile()
{
    std::set<int> painted;
    const reports::PagedLayout layout = bigListing(painted);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("欠费住户清单.pdf");
    bool cancelled = false, stayedOpen = false;
    onNextModal([&](QWidget* w) {
        auto* print = w->findChild<QPushButton*>("print");
        if (!print)
            return (void)w->close();
        onNextModal([&](QWidget* dialog) {
            onNextModal(
                [&](QWidget* busy) {
                    if (auto* cancel = busy->findChild<QPushButton*>("cancelButton")) {
                        QTest::mouseClick(cancel, Qt::LeftButton);
                        cancelled = true;
                    }
                },
                20000);
            printToPdf(dialog, pdf);
        });
        print->click();
        stayedOpen = w->isVisible();
        w->close();
    });
    QtPlatform platform;
    reports::preview(platform, nullptr, QStringLiteral("欠费住户清单"), layout);

    QVERIFY(cancelled);
    QVERIFY(stayedOpen);
    QVERIFY(int(painted.size()) < layout.rowCount);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A PDF into a folder that is not there: the operator is told, and the preview stays open.
void PrintPathTest::aPdfThatCannotBeWrittenIsReported()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("没有的目录/清单.pdf");
    QString told;
    bool stayedOpen = false;
    onNextModal([&](QWidget* w) {
        auto* print = w->findChild<QPushButton*>("print");
        if (!print)
            return (void)w->close();
        onNextModal([&](QWidget* dialog) {
            onNextModal([&](QWidget* box) {
                if (auto* m = qobject_cast<QMessageBox*>(box))
                    told = m->text();
                box->close();
            });
            printToPdf(dialog, pdf);
        });
        print->click();
        stayedOpen = w->isVisible();
        w->close();
    });
    QtPlatform platform;
    const ArrearsRow row{"010101101", "张三", "水费", Money::fromFen(3450), "2026年2月", "阳光小区01栋01单元101号",
                         "5551234"};
    reports::preview(platform, nullptr, QStringLiteral("欠费住户清单"),
                     arrearsLayout({row}, QStringLiteral("01阳光小区"), QDate(2026, 3, 9)));

    QVERIFY2(told.startsWith(QStringLiteral("不能写入文件")), qPrintable(told));
    QVERIFY(stayedOpen);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(PrintPathTest)
#include "printpath_test.moc"
