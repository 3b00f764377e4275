/*
 * Opens the quick payment screen on a resident number handed to its constructor and checks what it
 * lists, pays, prints and how its grid shares out its width. The tests start from two open bills
 * of resident 020201102 in a fresh database, with a context built on that database. Replies to
 * message boxes have to be queued on the fake platform before the click that raises them. Results
 * are then read from the widgets, from the print previews and from the data files on disk.
 */
#include "store/unitofwork.h"
#include "support/counterscreens.h"
#include "support/textfit.h"

#include "payment/quickpaymentscreen.h"
#include "store/schema.h"
#include "ui/columnfit.h"

#include <QScrollBar>
#include <QtTest>

using namespace tv;
using test::billNo;

// QtTest runs the private slots as tests, with init and cleanup around each test and around each
// row of a _data function, so no test sees another's payments.
class QuickPaymentScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CounterData> data;
    // Declared after data because it is built on data's database; members are destroyed in reverse
    // order, so the context goes first.
    std::unique_ptr<test::ScreenContext> context;

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<test::CounterData>();
        // The order matters: paidOnDisk gives its flags in this order, and 水费 is also row 0 of the
        // grid. Together the bills come to 176.80.
        data->putBills({{billNo("020201102", "0002", 100), "020201102", "水费", "56.80"},
                        {billNo("020201102", "0001", 100), "020201102", "物业费", "120.00"}});
        context = std::make_unique<test::ScreenContext>(data->db());
    }
    void cleanup()
    {
        context.reset();
        data.reset();
    }

    // Opened on a resident of another community; after paying one bill and closing the
    // receipt's preview it lists only the bill still open.
    void showsTheHandedResidentAndAfterTheReceiptOnlyWhatIsStillOpen()
    {
        QuickPaymentScreen screen(context->ctx, QStringLiteral("020201102"));
        screen.show();
        QVERIFY(screen.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(test::Probe(&screen).text("close"), QStringLiteral("关闭"));
        // The number handed over is split into its first two digits for the community and the
        // other seven for the code: 020201102 gives 02 and 0201102.
        QCOMPARE(test::Probe(&screen).text("communityBox"), QStringLiteral("02"));
        QCOMPARE(test::Probe(&screen).text("lookupBox"), QStringLiteral("0201102"));
        QCOMPARE(test::gridRows(&screen), 2);
        test::toggleTick(&screen, 0); // 水费 stays open
        // Answers are used up in the order queued: Ok confirms the payment, Yes asks for the
        // receipt.
        context->platform.queueAnswer(MessageBox::Ok);
        context->platform.queueAnswer(MessageBox::Yes);
        test::Probe(&screen).click("action");
        QCOMPARE(context->platform.printPreviews().size(), std::size_t(1));
        QCOMPARE(test::gridRows(&screen), 1);
        QCOMPARE(test::Probe(&screen).text("subtotal"), QStringLiteral("56.80"));
        // The flags are read from the disk, so they show that only 物业费, the second bill put in,
        // was really stored as paid.
        QCOMPARE(data->paidOnDisk(), (std::vector<bool>{false, true}));
    }

    // Quick payment takes the payment with its cash box and record like resident payment, and
    // issues the certificate once nothing is owed.
    void paysWithTheCashBoxAndThenCertifiesNoArrears()
    {
        {
            Table& dw = data->db().table(QStringLiteral("dw"));
            // The unit of work ends with this inner block, after its commit, so the row is in
            // place before the screen opens on the same database.
            UnitOfWork u(data->db());
            u.append(dw, {QStringLiteral("东湖物业管理有限公司")});
            u.commit();
        }
        QuickPaymentScreen screen(context->ctx, QStringLiteral("020201102"));
        screen.show();
        // Index 3 is 银行卡, as the record read back below confirms.
        test::Probe(&screen).get<QComboBox>("paymentMethod")->setCurrentIndex(3);
        test::Probe(&screen).box("reference")->setText(QStringLiteral("6222-0001"));
        context->platform.queueAnswer(MessageBox::Ok);
        // No declines the receipt, so the single preview counted further down can only be the
        // certificate.
        context->platform.queueAnswer(MessageBox::No);
        test::Probe(&screen).click("action");
        // A separate Table opened on the file of the year 2026 reads what reached the disk, not
        // what the screen holds in memory.
        const Table jfjl(data->office.dir().data(QStringLiteral("2026/jfjl.dbf")), QStringLiteral("jfjl"), false);
        QCOMPARE(jfjl.rowCount(), 1u);
        QCOMPARE(jfjl.at(0).text(jfjl.field(u"收款方式")), QStringLiteral("银行卡"));
        QCOMPARE(jfjl.at(0).text(jfjl.field(u"交易单号")), QStringLiteral("6222-0001"));
        // Both bills were left ticked: 56.80 + 120.00 = 176.80, which is 17680 fen.
        QCOMPARE(jfjl.at(0).money(jfjl.field(u"实收金额")), Money::fromFen(17680));
        test::Probe(&screen).box("lookupBox")->setText(QStringLiteral("0201102"));
        test::Probe(&screen).click("certificate");
        QCOMPARE(context->platform.printPreviews().size(), std::size_t(1));
        QVERIFY(
            test::pdfText(context->platform.printPreviews()[0].pdfPath).contains(QStringLiteral("该住户无任何欠费")));
    }

    // The grid's columns show their headers and values whole (摘要 was cut), a remark longer
    // than its column shows whole as the tooltip, the subtotal and the cash box's amounts show
    // the largest sums whole, and
    // the screen fits a 1024x768 screen.
    void theGridAndTheSubtotalShowWhole()
    {
        const QString longRemark = QStringLiteral("2026年一月、二月、三月、四月、五月、六月份物业费及公共能耗分摊");
        // This bill joins the two from init and is listed third, which is why the tooltip is read
        // from row 2.
        data->putBills(
            {{billNo("020201102", "0003", 100), "020201102", "物业费", "56.80", false, {2026, 3, 1}, longRemark}});
        QuickPaymentScreen screen(context->ctx, QStringLiteral("020201102"));
        screen.show();
        // Column widths and scroll bar ranges are only meaningful once the window has been laid
        // out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto* grid = test::Probe(&screen).get<QTableView>("billGrid");
        // The values are samples measured against the column and need not stand in the grid;
        // 999999999.99, for one, is no bill's amount. The header doubles as the failure text.
        for (const auto& [header, value] :
             {std::pair{QStringLiteral("摘要"), QStringLiteral("2026年一月、二月、三月份物业费")},
              {QStringLiteral("交费名称"), QStringLiteral("有线电视维护费")},
              {QStringLiteral("应交金额"), QStringLiteral("999999999.99")},
              {QStringLiteral("单据号"), billNo("020201102", "0003", 100)},
              {QStringLiteral("分摊系数"), QStringLiteral("99999.99")}})
            QVERIFY2(test::columnShowsWhole(grid, header, value), qPrintable(header));
        QCOMPARE(test::tipAt(grid, 2, QStringLiteral("摘要")), longRemark);
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0); // every column in sight as it opens
        QVERIFY(screen.width() <= 1024 && screen.height() <= 768);
        // The list names the boxes that would cut their text, so an empty one means that all three
        // amounts fit.
        QCOMPARE(test::cutBoxes(
                     &screen, {{"subtotal", "9999999999.99"}, {"received", "99999999.99"}, {"change", "99999999.99"}}),
                 QStringList());
        QVERIFY(test::fitsSmallScreen(&screen));
    }

    // The width the grid has to spare goes to 摘要, not to the last column (单据号); in a narrow
    // window 摘要 keeps its fitted width and the grid scrolls.
    void theSpareWidthGoesToTheRemark()
    {
        QuickPaymentScreen screen(context->ctx, QStringLiteral("020201102"));
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto* grid = test::Probe(&screen).get<QTableView>("billGrid");
        const int remark = test::columnOf(grid, QStringLiteral("摘要")),
                  number = test::columnOf(grid, QStringLiteral("单据号"));
        // Worked out before any resizing, this is the width that 摘要 must exceed in the wide window
        // and return to in the narrow one.
        const int fittedRemark = fittedColumnWidth(grid, remark, schema::width::remark);
        // A sum equal to the viewport's width means the columns fill the grid exactly; a larger
        // sum means that it has to scroll.
        const auto columnsWidth = [grid] {
            int sum = 0;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                sum += grid->columnWidth(c);
            return sum;
        };
        screen.resize(1300, 700);
        // The resize reaches the layout and the columns through events, so these are handled
        // before any width is read.
        QApplication::processEvents();
        QCOMPARE(grid->columnWidth(number), fittedColumnWidth(grid, number, 24));
        QVERIFY(grid->columnWidth(remark) > fittedRemark);
        QCOMPARE(columnsWidth(), grid->viewport()->width());
        screen.resize(600, 700);
        QApplication::processEvents();
        QCOMPARE(grid->columnWidth(remark), fittedRemark);
        QVERIFY(columnsWidth() > grid->viewport()->width());
    }

    void anUnknownOrEmptyResidentGivesAnEmptyScreen_data()
    {
        // Both rows expect the same blank screen, which must still take an ordinary lookup
        // afterwards.
        QTest::addColumn<QString>("zhbh1");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown") << "099999999";
    }
    void anUnknownOrEmptyResidentGivesAnEmptyScreen()
    {
        QFETCH(QString, zhbh1);
        QuickPaymentScreen screen(context->ctx, zhbh1);
        screen.show();
        QCOMPARE(test::Probe(&screen).text("residentName"), QString());
        QCOMPARE(test::gridRows(&screen), 0);
        // The community goes in first, because a code is looked up within the community box's
        // value. Setting the text is enough to start the lookup.
        test::Probe(&screen).box("communityBox")->setText("02");
        test::Probe(&screen).box("lookupBox")->setText("0201102");
        QCOMPARE(test::gridRows(&screen), 2);
    }
};

// Creates the application object that widgets need before the tests run; the .moc include below
// supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(QuickPaymentScreenTest)
#include "quickpaymentscreen_test.moc"
