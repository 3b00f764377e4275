// Printing from the print preview, as the operator does: the preview's print button, then the
// print dialog set to PDF output. The page that comes out is the layout's own, whatever paper
// the print dialog would have chosen.
#include "support/pdftext.h"
#include "samplereceipt.h"
#include "support/modal.h"

#include "fixedcharge/listinglines.h"
#include "platform/qtplatform.h"
#include "reports/arrearslayout.h"
#include "reports/pagedlayout.h"
#include "reports/receiptlayout.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace tv;
using tv::test::onNextModal;

using LayoutMaker = std::function<reports::PagedLayout()>;
Q_DECLARE_METATYPE(LayoutMaker)

namespace {

// One of the preview's own toolbar actions, by its (untranslated) text.
QAction* previewAction(QPrintPreviewDialog* preview, const char* name)
{
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", name);
    for (QAction* a : preview->findChildren<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class PrintPathTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printingFromThePreviewKeepsTheLayoutsPage_data();
    void printingFromThePreviewKeepsTheLayoutsPage();
};

void PrintPathTest::printingFromThePreviewKeepsTheLayoutsPage_data()
{
    QTest::addColumn<LayoutMaker>("layout");
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("turnTo"); // the preview's orientation button pressed before printing

    const QSizeF b5Portrait(498.9, 708.7), a4Portrait(595.3, 841.9), a4Landscape(841.9, 595.3);
    const auto receipt = [](reports::ReceiptPaper paper) {
        return LayoutMaker([paper] { return reports::receiptLayout(test::sampleReceipt(), paper); });
    };
    QTest::newRow("dy_sfd_b5") << receipt(reports::ReceiptPaper::B5) << b5Portrait << "收款收据" << "";
    QTest::newRow("dy_sfd_b5, turned in the preview") << receipt(reports::ReceiptPaper::B5) << b5Portrait << "收款收据" << "Landscape";
    QTest::newRow("dy_sfd") << receipt(reports::ReceiptPaper::A4) << a4Portrait << "收款收据" << "";
    QTest::newRow("dy_gdl, turned in the preview") << LayoutMaker([] {
        QStringList row{"阳光小区01栋01单元101号", "张三", "", "", "物业费", "部分"};
        for (int m = 1; m <= 12; ++m)
            row << (m <= 3 ? "已交" : "未交");
        return fixedcharge::dyGdlLayout({row}, QStringLiteral("01阳光小区 全部栋 全部单元 全部住户 物业费"));
    }) << a4Landscape << "固定类收费情况一览" << "Portrait";
    QTest::newRow("dy_qf") << LayoutMaker([] {
        const ArrearsRow row{"010101101", "张三", "水费", Money::fromFen(3450), "2026年2月", "阳光小区01栋01单元101号", "5551234"};
        return arrearsLayout({row}, QStringLiteral("01阳光小区 全部栋 全部单元 全部住户"), QDate(2026, 3, 9));
    }) << a4Landscape << "欠费住户清单" << "";
}

void PrintPathTest::printingFromThePreviewKeepsTheLayoutsPage()
{
    QFETCH(LayoutMaker, layout);
    QFETCH(QSizeF, points);
    QFETCH(QString, text);
    QFETCH(QString, turnTo);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("printed.pdf");
    bool printed = false;
    onNextModal([&](QWidget* w) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
        QAction* print = preview ? previewAction(preview, "Print") : nullptr;
        QAction* turn = preview && !turnTo.isEmpty() ? previewAction(preview, qPrintable(turnTo)) : nullptr;
        if (!print || (!turnTo.isEmpty() && !turn))
            return (void)w->close();
        if (turn)
            turn->trigger();
        onNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QPrintDialog*>(w);
            auto* printers = w->findChild<QComboBox*>("printers");
            auto* file = w->findChild<QLineEdit*>("filename");
            if (!dialog || !printers || !file)
                return (void)w->close();
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
            file->setText(pdf);
            dialog->accept();
            printed = true;
        });
        print->trigger(); // runs the print dialog; the preview closes once it has printed
        if (preview->isVisible())
            preview->close();
    });
    QtPlatform platform;
    reports::preview(platform, nullptr, QStringLiteral("打印预览"), layout());

    QVERIFY(printed);
    QVERIFY(QFile::exists(pdf));
    const QSizeF size = test::pdfPageSize(pdf);
    QVERIFY2(qAbs(size.width() - points.width()) < 1 && qAbs(size.height() - points.height()) < 1,
             qPrintable(QStringLiteral("page %1 x %2 pt").arg(size.width()).arg(size.height())));
    const QString printedText = test::pdfText(pdf).remove(QRegularExpression("\\s"));
    QVERIFY2(printedText.contains(text), qPrintable(printedText));
}

QTEST_MAIN(PrintPathTest)
#include "printpath_test.moc"
