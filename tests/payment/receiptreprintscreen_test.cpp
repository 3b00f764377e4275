/*
 * Drives the screen that lists a resident's paid bills and prints their receipts again, checking
 * its day filter, export, blinking caption, refusals and printed text. Each test gets a fresh
 * database with three paid bills and one open bill of resident 010101101, and a screen already
 * shown on it. A test that needs a recorded payment makes it through payrecord before the lookup,
 * because the lookup fills the list. Printed receipts are judged by the text taken from their PDF
 * previews, and the bill file is compared byte by byte to show that printing leaves it alone.
 */
#include "support/counterscreens.h"

#include "payment/paymentrecord.h"
#include "payment/receiptprint.h"
#include "payment/receiptreprintscreen.h"
#include "support/blink.h"
#include "support/comboentries.h"
#include "support/exportflow.h"
#include "support/textfit.h"

#include <QComboBox>
#include <QLabel>
#include <QtTest>

using namespace tv;
using test::billNo;

// QObject has to be the first base for moc. Probe is a private base that supplies box, text, click
// and get, all working on the widget that probed() returns.
class ReceiptReprintScreenTest : public QObject, test::Probe {
    Q_OBJECT

    std::unique_ptr<test::CounterData> data;
    std::unique_ptr<test::ScreenContext> context;
    // The last of the three owners, as it uses the context, which in turn uses the data.
    std::unique_ptr<ReceiptReprintScreen> screen;
    // Asked for at each use, so the Probe helpers follow the screen made for the current test; it
    // is null before init and after cleanup.
    QWidget* probed() const override { return screen.get(); }
    // Not owned: it points into the context and is valid only until cleanup resets that.
    FakePlatform* platform = nullptr;

    QComboBox* days() { return get<QComboBox>("billDays"); }
    QStringList dayEntries() { return test::entries(days()); }

    // The payment of 010101101's open bill (燃气费) by `op`, `paid` taken.
    payrecord::Payment gasPayment(const payrecord::Operator& op, Money paid)
    {
        payrecord::Payment p;
        p.op = op;
        p.community = QStringLiteral("01");
        p.resident = QStringLiteral("010101101");
        p.name = QStringLiteral("张三");
        // Read from the database at the moment of the call, so the payment covers whatever is open
        // then. After a void it has to be built anew to pick up the reopened bill.
        p.bills = openBills(data->db(), p.resident);
        p.paid = paid;
        return p;
    }
    // 燃气费 is paid now with a record (a super user's reduction to 8.50), the other bills were
    // paid before records were kept.
    void payTheGasBillWithARecord()
    {
        const payrecord::Operator super{QStringLiteral("001"), QStringLiteral("王管理"), true};
        // The bill is for 9.00, so taking 8.50 leaves a reduction of 0.50, which the receipt has
        // to show with its reason.
        payrecord::Payment p = gasPayment(super, Money::fromFen(850));
        p.reductionReason = QStringLiteral("老住户优惠");
        QVERIFY(std::holds_alternative<payrecord::Paid>(
            payrecord::payBills(data->db(), p, QDateTime(QDate(2026, 3, 9), QTime(9, 30)), QStringLiteral("2026"))));
        // The clock and the login move on after the payment. A receipt that took its day or
        // operator from the present would then show 1 April or 李收款 instead of the recorded 9 March
        // and 王管理.
        platform->setNow(QDateTime(QDate(2026, 4, 1), QTime(10, 0)));
        context->ctx.login.gly = QStringLiteral("李收款");
    }
    // Ticks only the rows whose 交费名称 is among `charges`.
    void tickOnly(const QStringList& charges)
    {
        auto* model = get<QTableView>("billGrid")->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            // The tick sits in column 0 and the charge's name in column 1. A row is toggled only
            // when its tick differs from the wanted one, so the result does not depend on how the
            // rows started.
            const bool ticked = model->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
            if (ticked != charges.contains(model->index(r, 1).data().toString()))
                test::toggleTick(screen.get(), r);
        }
    }
    QString printed(std::size_t n) const
    {
        // All white space is dropped because the extracted layout puts gaps between and inside
        // texts; strings compared with the result must be written without spaces.
        return test::pdfText(platform->printPreviews().at(n).pdfPath, {QStringLiteral("-layout")})
            .remove(QRegularExpression("\\s"));
    }

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<test::CounterData>();
        // The paid bills come to 12.00 + 80.00 + 30.40 = 122.40, over two raising days. The open
        // 燃气费 must stay out of the list until a test pays it.
        data->putBills({{billNo("010101101", "0002", 100), "010101101", "水费", "12.00", true, {2026, 3, 1}},
                        {billNo("010101101", "0001", 100), "010101101", "物业费", "80.00", true, {2026, 1, 5}},
                        {billNo("010101101", "0003", 100), "010101101", "电费", "30.40", true, {2026, 3, 1}},
                        {billNo("010101101", "0004", 100), "010101101", "燃气费", "9.00", false, {2026, 2, 1}}});
        context = std::make_unique<test::ScreenContext>(data->db());
        platform = &context->platform;
        screen = std::make_unique<ReceiptReprintScreen>(context->ctx);
        screen->show();
    }
    void cleanup()
    {
        // Taken down in the reverse order of making, so nothing outlives what it was built on.
        screen.reset();
        context.reset();
        data.reset();
    }

    void listsPaidBillsFilteredByTheirRaisingDay()
    {
        QCOMPARE(screen->windowTitle(), QStringLiteral("历史收费单打印窗口"));
        box("lookupBox")->setText("0101101");
        // One entry for all days, then each day once in ascending order: the two bills of 1 March
        // share an entry, and the open bill's 1 February is absent.
        QCOMPARE(dayEntries(), QStringList({"全部日期", "2026.01.05", "2026.03.01"}));
        QCOMPARE(test::gridRows(screen.get()), 3);
        QCOMPARE(text("subtotal"), QStringLiteral("122.40"));
        // Entry 2 is 2026.03.01, which leaves 12.00 + 30.40 = 42.40.
        days()->setCurrentIndex(2);
        QCOMPARE(test::gridRows(screen.get()), 2);
        QCOMPARE(text("subtotal"), QStringLiteral("42.40"));
        days()->setCurrentIndex(0);
        QCOMPARE(test::gridRows(screen.get()), 3);
        // A name finds the resident, but the date list is built from the number only.
        box("lookupBox")->setText(QStringLiteral("张三"));
        QCOMPARE(test::gridRows(screen.get()), 3);
        QCOMPARE(dayEntries(), QStringList());
    }

    // "导出" writes the grid's bills as shown: the bill number text, the amount a number.
    void exportsTheBillsShown()
    {
        box("lookupBox")->setText("0101101");
        days()->setCurrentIndex(2);
        QTemporaryDir dir;
        // The path is inside a temporary directory that is deleted with its contents when the test
        // function ends.
        test::exportThrough(*platform, screen.get(), "exportButton", false, dir.filePath("ls.xlsx"));
        const QJsonObject book = test::readBack(dir.filePath("ls.xlsx"));
        QVERIFY(test::workbookRows(book, 1).first().startsWith(QStringLiteral("历史收费单 010101101")));
        const QStringList rows = test::workbookRows(book);
        QCOMPARE(rows.size(), 2);
        for (const QString& row : rows) {
            const QStringList cells = row.split(u'|');
            QCOMPARE(cells.size(), 8);
            // Each cell is read back as value and type. A number keeps no trailing zeros, so 12.00
            // returns as the integer 12 and 30.40 as 30.4.
            QVERIFY2(cells[5] == QStringLiteral("12:int") || cells[5] == QStringLiteral("30.4:float"), qPrintable(row));
            // The bill number starts with the resident's number followed by the raising day,
            // 010101101 and 20260301. As a number cell it would lose its leading zero and its last
            // digits.
            QVERIFY2(cells[7].startsWith(QStringLiteral("01010110120260301")), qPrintable(row));
        }
    }

    // The "交费日期" caption blinks on a 200 ms timer while no date is chosen: hidden on every
    // third tick, the count going back to 0 after 1000; a chosen date keeps it shown.
    void theDateCaptionBlinksUntilADateIsChosen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("pattern"); // ticks 1-6 and 997-1003: + shown, - hidden
        // On ticks 3, 6 and 999 the count divides by three and the caption is hidden. Tick 1000 is
        // shown and the count goes back to 0, so tick 1001 is hidden and 1002 shown; without the
        // return to 0 those two would be the other way round.
        QTest::newRow("no lookup") << "" << -1
                                   << "++-++-"
                                      "++-+-++";
        QTest::newRow("全部日期") << "0101101" << 0
                                  << "++-++-"
                                     "++-+-++";
        QTest::newRow("a date") << "0101101" << 1
                                << "++++++"
                                   "+++++++";
    }
    void theDateCaptionBlinksUntilADateIsChosen()
    {
        QFETCH(QString, entry);
        QFETCH(int, day);
        QFETCH(QString, pattern);
        // The entry comes before the day, since the lookup builds the day list. With no entry the
        // list is empty and its index stays at -1.
        box("lookupBox")->setText(entry);
        days()->setCurrentIndex(day);
        // A combo box turns an index it does not have into -1, so this makes sure that the row
        // really tests the day it names.
        QCOMPARE(days()->currentIndex(), day);
        auto* caption = get<QLabel>("billDaysCaption");
        QCOMPARE(caption->text(), QStringLiteral("交费日期"));
        QCOMPARE(test::blinkPattern(screen.get(), caption), pattern);
    }

    // The blinking caption keeps its place: the day list beside it stays where it is.
    void theDayListStaysBesideTheBlinkingCaption()
    {
        // A hidden widget normally gives up its place in a layout, which would make the day list
        // jump sideways; the two positions must therefore be equal.
        const QList<int> xs = test::neighbourOnBlinkTicks(screen.get(), get<QLabel>("billDaysCaption"), days());
        QCOMPARE(xs.size(), 2);
        QCOMPARE(xs[0], xs[1]);
    }

    // The subtotal shows the largest sums whole, and the screen fits 1024x768.
    void theSubtotalShowsWhole()
    {
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QCOMPARE(test::cutBoxes(screen.get(), {{"subtotal", "9999999999.99"}}), QStringList());
        QVERIFY(test::fitsSmallScreen(screen.get()));
    }

    // Printing writes the print table and nothing in sfd, on every path.
    void printsWithTheQuestionAndLeavesTheBillsAlone()
    {
        // Taken before anything is clicked; comparing the raw bytes catches any write to the file,
        // not just a changed paid flag.
        const QByteArray before = data->sfdBytes();
        box("lookupBox")->setText("0101101");
        days()->setCurrentIndex(2);
        platform->queueAnswer(MessageBox::Yes);
        click("action");
        // The question names whole yuan only, so 42.40 appears as 42. The comparison covers the
        // title, icon, buttons and default button as well as the text.
        QCOMPARE(platform->lastMessage(),
                 (MessageBox{"本次打印的收费金额为42元 ! 确定要打印选定的2项吗?", "单据打印",
                             MessageBox::Icon::Information, MessageBox::Yes | MessageBox::No, MessageBox::Yes}));
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
        QCOMPARE(data->receiptTable()[0][0], QStringLiteral("电费"));
        QCOMPARE(data->sfdBytes(), before);

        platform->queueAnswer(MessageBox::No);
        click("action");
        // The count still stands at one from the first print, so answering No added no preview.
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
        QCOMPARE(test::gridRows(screen.get()), 0);
        QCOMPARE(data->sfdBytes(), before);
    }

    // Bills of a recorded payment print that payment's receipt again, whole and as recorded
    // (its number, day, amounts and operator), marked "补打"; bills paid before records were kept
    // print together as before, under a print number. Nothing is written to the bills.
    void aRecordedPaymentIsPrintedAgainAsItsReceipt_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<int>("previews");
        QTest::newRow("the recorded bill") << QStringList{"燃气费"} << 1;
        // Ticking both kinds gives two previews: the recorded payment's own receipt and one for
        // the three older bills together.
        QTest::newRow("every paid bill") << QStringList{"燃气费", "水费", "物业费", "电费"} << 2;
        QTest::newRow("only older bills") << QStringList{"水费", "电费"} << 1;
    }
    void aRecordedPaymentIsPrintedAgainAsItsReceipt()
    {
        QFETCH(QStringList, ticked);
        QFETCH(int, previews);
        // Has to come before the lookup; only then is 燃气费 a paid bill and the list four rows long.
        payTheGasBillWithARecord();
        box("lookupBox")->setText("0101101");
        QCOMPARE(test::gridRows(screen.get()), 4);
        tickOnly(ticked);
        const QByteArray before = data->sfdBytes();
        platform->queueAnswer(MessageBox::Yes);
        click("action");
        QCOMPARE(int(platform->printPreviews().size()), previews);
        QCOMPARE(data->sfdBytes(), before);
        // Index of the next preview to read. The recorded receipt comes first when there is one,
        // and the older bills' print follows it.
        std::size_t next = 0;
        if (ticked.contains("燃气费")) {
            const QString pdf = printed(next++);
            // 9.00 due less 0.50 gives 8.50, written in seven capital digits from the
            // ten-thousands down to the fen, that is 00008.50.
            for (const char* expected :
                 {"补打", "NO.2026000001", "2026年03月09日", "燃气费2026年3月9.00", "应收合计¥9.00",
                  "减免老住户优惠-¥0.50", "¥8.50", "零零零零捌伍零", "收款方式：现金", "收款人：王管理"})
                QVERIFY2(pdf.contains(QString::fromUtf8(expected)),
                         qPrintable(QString::fromUtf8(expected) + "\n" + pdf));
            QVERIFY(!pdf.contains("水费") && !pdf.contains("李收款"));
        }
        if (next < std::size_t(previews)) {
            const QString pdf = printed(next);
            // The print number is made from the resident and the current clock: 010101101, then
            // 20260401, then 1000 for ten o'clock.
            QVERIFY2(pdf.contains("NO.010101101202604011000") && pdf.contains("水费") && pdf.contains("电费"),
                     qPrintable(pdf));
            QVERIFY(!pdf.contains("补打") && !pdf.contains("燃气费") && !pdf.contains("应收合计"));
            // The recorded 9.00 is no part of this total: all four ticked leave 122.40 here, while
            // 水费 and 电费 alone give 42.40.
            QVERIFY(pdf.contains(ticked.size() == 4 ? "¥122.40" : "¥42.40"));
        }
    }

    // A receipt voided and its bill paid again: the reprint prints the new receipt; the voided
    // one, printed from its record, is marked "作废" and never "补打".
    void aVoidedReceiptIsMarkedSoAndNeverReprintedForItsBills()
    {
        payTheGasBillWithARecord();
        const payrecord::Operator super{QStringLiteral("001"), QStringLiteral("王管理"), true};
        // The void has to succeed first, because it is what makes the bill open again for the
        // second payment.
        QVERIFY(std::holds_alternative<payrecord::Voided>(
            payrecord::voidReceipt(data->db(), {super, QStringLiteral("2026000001"), QStringLiteral("收错住户")},
                                   QDate(2026, 4, 1), QStringLiteral("2026"))));
        const payrecord::Payment again = gasPayment(super, Money::fromFen(900));
        QVERIFY(std::holds_alternative<payrecord::Paid>(payrecord::payBills(
            data->db(), again, QDateTime(QDate(2026, 4, 1), QTime(10, 0)), QStringLiteral("2026"))));

        box("lookupBox")->setText("0101101");
        tickOnly({"燃气费"});
        platform->queueAnswer(MessageBox::Yes);
        click("action");
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
        // The new payment gets the next number, 2026000002; the voided receipt's number is not
        // used again.
        QVERIFY(printed(0).contains("补打") && printed(0).contains("NO.2026000002") && !printed(0).contains("作废"));

        // The bill now leads to its new receipt, so the voided one is fetched by its number. The
        // dereference relies on voiding having kept the record.
        printRecordedReceipt(context->ctx, screen.get(), *recordedReceipt(data->db(), QStringLiteral("2026000001")),
                             true);
        QCOMPARE(platform->printPreviews().size(), std::size_t(2));
        const QString voided = printed(1);
        QVERIFY2(voided.contains("作废") && voided.contains("NO.2026000001") && !voided.contains("补打"),
                 qPrintable(voided));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("wyjf");
        QTest::addColumn<bool>("djdy");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::newRow("no wyjf") << false << true << "0101101"
                                 << "权限不足,请与管理员联系!";
        QTest::newRow("no djdy") << true << false << "0101101"
                                 << "权限不足,请与管理员联系!";
        // Resident 010102201 has no bills in this data, so the sum is zero although both
        // permissions are given.
        QTest::newRow("no paid bill") << true << true << "0102201"
                                      << "交费不能为0元,请选择要交费的项目!";
    }
    void refusals()
    {
        QFETCH(bool, wyjf);
        QFETCH(bool, djdy);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        // The screen already exists by now, so it has to go by the login as it stands when used,
        // not as it was when the screen was made.
        context->ctx.login.wyjf = wyjf;
        context->ctx.login.djdy = djdy;
        box("lookupBox")->setText(entry);
        click("action");
        // Exactly one message means the refusal came instead of the print question, not before or
        // after it.
        QCOMPARE(platform->messages().size(), std::size_t(1));
        QCOMPARE(platform->lastMessage().text, message);
        QVERIFY(platform->printPreviews().empty());
    }
};

QTEST_MAIN(ReceiptReprintScreenTest)
#include "receiptreprintscreen_test.moc"
