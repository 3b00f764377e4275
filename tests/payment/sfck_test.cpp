/*
 * Works the payment window Sfck as an operator would: finding a resident by code, name, telephone,
 * receipt number, namesake list or picker, ticking bills, typing over the sum, paying and
 * printing. Each test begins with a fresh database and an active window. A lookup starts as soon
 * as the lookup box's text changes, and payAnswering queues the replies before it presses the pay
 * button. The outcome is checked in the window, in the messages raised, in the previews and in the
 * files on disk, and refused payments must leave the bill file byte for byte the same.
 */
#include "counterscreens.h"

#include "support/modal.h"
#include "payment/sfck.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFocusEvent>
#include <QtTest>

using namespace tv;
using test::billNo;
using test::text;

class SfckTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CounterData> data;
    std::unique_ptr<test::ScreenContext> context;
    // Declared last because it uses the context, and the context uses the data; cleanup resets
    // them in the opposite order.
    std::unique_ptr<Sfck> screen;
    // Borrowed from the context, so it must not be used once cleanup has reset that.
    FakePlatform* platform = nullptr;

    void open()
    {
        screen = std::make_unique<Sfck>(context->ctx);
        screen->show();
        // A widget has the keyboard focus only while its window is active, so the focus tests
        // depend on this wait.
        QApplication::setActiveWindow(screen.get());
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }
    // Replaces the whole text in one step, so the lookup runs once for the full entry; the number
    // and telephone tests type key by key instead.
    void lookUp(const QString& entry) { test::lineBox(screen.get(), "lookupBox")->setText(entry); }
    void pickThroughThePicker(bool ok) { test::pickThroughThePicker(screen.get(), ok); }
    void payAnswering(std::initializer_list<MessageBox::Button> answers)
    {
        // Old messages are dropped first, so what the platform holds afterwards was raised by this
        // press alone and can be counted.
        platform->clearMessages();
        // The replies are used in this order, one for each box that asks. An empty list suits a
        // press that should end in a plain notice.
        for (auto a : answers)
            platform->queueAnswer(a);
        test::press(screen.get(), "action");
    }

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<test::CounterData>();
        // As the tests below show, resident 010101101 has 水费 for 0.10 and 物业费 for 0.20 open, in
        // that order, the third bill is already paid, and the fourth is 56.80 owed by 020201102.
        data->putBills(test::counterBills());
        context = std::make_unique<test::ScreenContext>(data->db());
        context->ctx.login.gly = QStringLiteral("王管理");
        platform = &context->platform;
        // The fixed clock makes the print number predictable: it ends in 202603091405.
        platform->setNow(QDateTime(QDate(2026, 3, 9), QTime(14, 5)));
        open();
    }
    void cleanup()
    {
        screen.reset();
        context.reset();
        data.reset();
    }

    void opensEmptyingTheWorkTablesWithTheFocusInTheLookupBox()
    {
        QCOMPARE(screen->windowTitle(), QStringLiteral("物业收费窗口"));
        QCOMPARE(text(screen.get(), "communityBox"), QStringLiteral("01"));
        // The focus may arrive only after some events have been handled, so the check is repeated
        // until it holds or times out.
        QTRY_VERIFY(test::lineBox(screen.get(), "lookupBox")->hasFocus());
        QCOMPARE(data->db().table(QStringLiteral("cursorsfd1")).liveCount(), 0u);
        QCOMPARE(data->db().table(QStringLiteral("tempzhzl")).liveCount(), 0u);
        // The tester listens to the model and checks each change for consistency, so it has to be
        // attached before the lookup that fills the grid.
        QAbstractItemModelTester tester(screen->findChild<QTableView*>("billGrid")->model());
        lookUp("0101101");
    }

    // A name finds residents of every community: the first is shown with the namesake list,
    // and choosing the second shows its data and open bills.
    void aNameAcrossCommunitiesOffersTheNamesakes()
    {
        lookUp(QStringLiteral("张三"));
        // The first namesake is shown at once, before anything is chosen from the list.
        QCOMPARE(text(screen.get(), "residentNumber"), QStringLiteral("010101101"));
        QCOMPARE(text(screen.get(), "residentAddress"), QStringLiteral("01栋01单元101号"));
        QCOMPARE(test::gridRows(screen.get()), 2);
        auto* list = screen->findChild<QTableWidget*>("namesakeList");
        QVERIFY(list->isVisible());
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->columnCount(), 3);
        QCOMPARE(list->item(1, 2)->text(), QStringLiteral("02栋01单元102号"));   // tells the two apart
        list->setFocus();
        list->selectRow(1);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isVisible());
        // Choosing a line also rewrites the entry: the typed name gives way to the resident's
        // community and code.
        QCOMPARE(text(screen.get(), "communityBox"), QStringLiteral("02"));
        QCOMPARE(text(screen.get(), "lookupBox"), QStringLiteral("0201102"));
        QCOMPARE(text(screen.get(), "residentName"), QStringLiteral("张三"));
        QCOMPARE(text(screen.get(), "residentPhone"), QStringLiteral("0571-7654321"));
        QCOMPARE(text(screen.get(), "subtotal"), QStringLiteral("56.80"));
    }

    // Double-clicking a line of the namesake list shows that line's resident.
    void aDoubleClickedNamesakeBecomesCurrent()
    {
        lookUp(QStringLiteral("张三"));
        auto* list = screen->findChild<QTableWidget*>("namesakeList");
        QVERIFY(list->isVisible());
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("010101101"));
        QCOMPARE(list->item(1, 0)->text(), QStringLiteral("020201102"));
        // The point is in the viewport's coordinates, so the clicks below go to the viewport and
        // not to the list itself.
        const QPoint second = list->visualItemRect(list->item(1, 1)).center();
        // As the window system delivers it: a press, then the second press as a double-click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QVERIFY(list->isVisible());   // a single click only selects
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        QVERIFY(!list->isVisible());
        QCOMPARE(text(screen.get(), "communityBox"), QStringLiteral("02"));
        QCOMPARE(text(screen.get(), "lookupBox"), QStringLiteral("0201102"));
        QCOMPARE(text(screen.get(), "residentNumber"), QStringLiteral("020201102"));
        QCOMPARE(test::gridRows(screen.get()), 1);
        QCOMPARE(text(screen.get(), "subtotal"), QStringLiteral("56.80"));
    }

    // The operator leaving the list chooses its current line; focus lost to another window
    // (a message box, a picker) chooses nothing and keeps the list.
    void leavingTheNamesakeList_data()
    {
        QTest::addColumn<int>("line");
        // Kept as an int because the value is turned back into a Qt::FocusReason when the event is
        // built.
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("shown");   // empty: the list stays, the first resident shown
        QTest::newRow("first line, Tab") << 0 << int(Qt::TabFocusReason) << "010101101";
        QTest::newRow("second line, Tab") << 1 << int(Qt::TabFocusReason) << "020201102";
        QTest::newRow("second line, click elsewhere") << 1 << int(Qt::MouseFocusReason) << "020201102";
        QTest::newRow("second line, other window") << 1 << int(Qt::ActiveWindowFocusReason) << "";
        QTest::newRow("second line, popup") << 1 << int(Qt::PopupFocusReason) << "";
    }
    void leavingTheNamesakeList()
    {
        QFETCH(int, line);
        QFETCH(int, reason);
        QFETCH(QString, shown);
        lookUp(QStringLiteral("张三"));
        auto* list = screen->findChild<QTableWidget*>("namesakeList");
        list->setFocus();
        list->selectRow(line);
        // Sending the event by hand lets the test choose the reason, which a real change of focus
        // would set for itself. sendEvent delivers it at once and does not take ownership, so a
        // local event will do.
        QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
        QApplication::sendEvent(list, &out);
        if (shown.isEmpty()) {
            QVERIFY(list->isVisible());
            QCOMPARE(text(screen.get(), "residentNumber"), QStringLiteral("010101101"));
            // The typed name is still there, so the operator can carry on with the list after the
            // other window closes.
            QCOMPARE(text(screen.get(), "lookupBox"), QStringLiteral("张三"));
            return;
        }
        QVERIFY(!list->isVisible());
        // Community and code joined give the full number: 02 and 0201102 make 020201102.
        QCOMPARE(text(screen.get(), "communityBox") + text(screen.get(), "lookupBox"), shown);
        QCOMPARE(text(screen.get(), "residentNumber"), shown);
        // 010101101 has two open bills and 020201102 has one, so the grid must have followed the
        // choice.
        QCOMPARE(test::gridRows(screen.get()), shown == "010101101" ? 2 : 1);
    }

    // The picker button opens the real resident picker; what comes back once it closes:
    // "确定" looks the chosen resident up, a cancel leaves the boxes alone, and a cancel
    // after an earlier pick gives that pick back.
    void thePickerHandsBackAResident_data()
    {
        QTest::addColumn<QString>("earlier");   // picked and confirmed first; empty: none
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("boxes");     // community + lookup box afterwards
        QTest::addColumn<QString>("shown");
        QTest::newRow("confirmed") << "" << true << "020201102" << "020201102";
        // A cancel with no earlier pick leaves community 01 and the typed name, which join to
        // 01李四.
        QTest::newRow("cancelled") << "" << false << "01李四" << "010102201";
        QTest::newRow("cancelled after a pick") << "020201102" << false << "020201102" << "020201102";
    }
    void thePickerHandsBackAResident()
    {
        QFETCH(QString, earlier);
        QFETCH(bool, confirm);
        QFETCH(QString, boxes);
        QFETCH(QString, shown);
        const auto pick = [this](bool ok) { pickThroughThePicker(ok); };
        // The value only says whether to pick beforehand; the helper itself decides who is picked,
        // which is 020201102.
        if (!earlier.isEmpty())
            pick(true);
        // Puts another resident on the screen after the earlier pick, so that a cancel giving that
        // pick back makes a visible change.
        lookUp(QStringLiteral("李四"));
        QCOMPARE(text(screen.get(), "residentNumber"), QStringLiteral("010102201"));
        pick(confirm);
        QCOMPARE(text(screen.get(), "communityBox") + text(screen.get(), "lookupBox"), boxes);
        QCOMPARE(text(screen.get(), "residentNumber"), shown);
        // 李四 is found but has no open bills, hence the zero.
        QCOMPARE(test::gridRows(screen.get()), shown == "020201102" ? 1 : 0);
        QVERIFY(platform->messages().empty());
    }

    void aCodeFindsOnlyTheResidentOfTheCommunityBox_data()
    {
        QTest::addColumn<QString>("community");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("found");
        QTest::newRow("code in 01") << "01" << "0101101" << "010101101";
        // In community 01 this code would mean 010201102, a number nobody has; the resident of
        // community 02 must not be offered instead.
        QTest::newRow("code of 02 typed in 01") << "01" << "0201102" << "";
        QTest::newRow("code in 02") << "02" << "0201102" << "020201102";
        QTest::newRow("no such name") << "01" << "王五" << "";
        QTest::newRow("empty") << "01" << "" << "";
    }
    void aCodeFindsOnlyTheResidentOfTheCommunityBox()
    {
        QFETCH(QString, community);
        QFETCH(QString, entry);
        QFETCH(QString, found);
        // Set before the entry, because the code is completed with whatever the community box
        // holds when the lookup runs.
        test::lineBox(screen.get(), "communityBox")->setText(community);
        lookUp(entry);
        QCOMPARE(text(screen.get(), "residentNumber"), found);
        // Works both ways: the residents found here all have open bills, and a failed lookup must
        // leave no rows behind.
        QCOMPARE(test::gridRows(screen.get()) > 0, !found.isEmpty());
        QVERIFY(platform->messages().empty());
    }

    // The lookup box also takes the nine-digit number printed on receipts, split into the
    // community box and the code as if typed there, and a whole mobile or telephone number,
    // its digits compared with the hyphens left out.
    void aReceiptNumberOrAPhoneFindsTheResident_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("boxes");   // community + lookup box afterwards
        QTest::addColumn<QString>("found");
        QTest::newRow("number of another community") << "020201102" << "020201102" << "020201102";
        // No resident has this number, so it is not split: the community box keeps 01 and the
        // lookup box all nine digits.
        QTest::newRow("nine digits of nobody") << "030201102" << "01030201102" << "";
        QTest::newRow("telephone as stored") << "0571-7654321" << "010571-7654321" << "020201102";
        QTest::newRow("that telephone's digits") << "05717654321" << "0105717654321" << "020201102";
        QTest::newRow("digits stored, typed with the hyphen") << "0571-9876543" << "010571-9876543" << "010102201";
        QTest::newRow("mobile") << "13900001111" << "0113900001111" << "010102201";
        // Only a whole number counts. These digits do end a stored telephone, but matching parts
        // would offer the wrong residents.
        QTest::newRow("part of a telephone") << "7654321" << "017654321" << "";
        QTest::newRow("not only digits and hyphens") << "0571 7654321" << "010571 7654321" << "";
    }
    void aReceiptNumberOrAPhoneFindsTheResident()
    {
        QFETCH(QString, typed);
        QFETCH(QString, boxes);
        QFETCH(QString, found);
        {   // 李四: a telephone stored as digits, and a mobile
            Table& zhzl = data->db().table(QStringLiteral("zhzl"));
            // Finds the row through an index on the resident number; the dereference relies on
            // 010102201 being in the test data.
            const std::uint32_t lisi = *zhzl.index({u"住户编号"}).first({QStringLiteral("010102201")});
            // Both numbers are written by a single commit, before the first key is typed.
            UnitOfWork u(data->db());
            u.set(zhzl, lisi, zhzl.field(u"联系电话"), QStringLiteral("05719876543"));
            u.set(zhzl, lisi, zhzl.field(u"手机"), QStringLiteral("13900001111"));
            u.commit();
        }
        // Typed key by key, so the lookup sees every unfinished entry too. None of those may move
        // the community box or leave a resident shown that the full entry does not find.
        QTest::keyClicks(test::lineBox(screen.get(), "lookupBox"), typed);
        QCOMPARE(text(screen.get(), "communityBox") + text(screen.get(), "lookupBox"), boxes);
        QCOMPARE(text(screen.get(), "residentNumber"), found);
        QCOMPARE(test::gridRows(screen.get()), found == "020201102" ? 1 : 0);
        QVERIFY(screen->findChild<QTableWidget*>("namesakeList")->isHidden());
    }

    // After "交费" and the receipt the resident just paid is listed again, however it was
    // found: only the bill left unticked is still there.
    void afterTheReceiptOnlyWhatIsStillOwedIsListed_data()
    {
        // Either the text to type or one of the words namesake and picker, which choose another
        // way to the resident.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("resident");
        QTest::newRow("code") << "0101101" << "010101101";
        QTest::newRow("name") << "张三" << "010101101";
        QTest::newRow("receipt number") << "010101101" << "010101101";
        QTest::newRow("telephone") << "0571-1234567" << "010101101";
        QTest::newRow("namesake") << "namesake" << "020201102";
        QTest::newRow("picker") << "picker" << "020201102";
    }
    void afterTheReceiptOnlyWhatIsStillOwedIsListed()
    {
        QFETCH(QString, how);
        QFETCH(QString, resident);
        if (how == "picker") {
            pickThroughThePicker(true);
        } else if (how == "namesake") {
            lookUp(QStringLiteral("张三"));
            auto* list = screen->findChild<QTableWidget*>("namesakeList");
            list->setFocus();
            list->selectRow(1);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            lookUp(how);
        }
        QCOMPARE(text(screen.get(), "residentNumber"), resident);
        const int before = test::gridRows(screen.get());
        // The model is fetched once and read again after the payment, so the screen has to refill
        // this model and not put a new one in its place.
        auto* grid = screen->findChild<QTableView*>("billGrid")->model();
        // Column 1 holds the charge's name. Row 0 is about to be unticked and should be the one
        // bill left; a resident with a single bill pays it and has nothing left.
        const QString left = before > 1 ? grid->index(0, 1).data().toString() : QString();
        if (before > 1)
            test::toggleTick(screen.get(), 0);
        payAnswering({MessageBox::Ok, MessageBox::Yes});
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
        QCOMPARE(text(screen.get(), "residentNumber"), resident);
        // With two bills one is paid and one stays, 2 - 1 = 1; with a single bill none stays, 1 -
        // 1 = 0.
        QCOMPARE(test::gridRows(screen.get()), before - (before > 1 ? 1 : before));
        if (!left.isEmpty())
            QCOMPARE(grid->index(0, 1).data().toString(), left);
        // The sum must be that of the remaining bill alone: 0.10 for 水费, 0.20 for 物业费, and 0.00
        // when nothing is owed.
        QCOMPARE(text(screen.get(), "subtotal"), left == "水费" ? "0.10" : left == "物业费" ? "0.20" : "0.00");
    }

    void ticksDriveTheExactSubtotalAndItsCapitals()
    {
        lookUp(QStringLiteral("0101101"));
        // 0.10 + 0.20 has to come out as exactly 0.30, which binary floating point would miss by a
        // trace.
        QCOMPARE(text(screen.get(), "subtotal"), QStringLiteral("0.30"));
        // Seven digits from the ten-thousands down to the fen, with leading zeros written out:
        // 00000.30.
        QCOMPARE(test::capitals(screen.get()), QStringLiteral("零零零零零叁零"));
        // Rows start ticked, so this takes the 0.10 of 水费 away and leaves 0.20.
        test::toggleTick(screen.get(), 0);
        QCOMPARE(text(screen.get(), "subtotal"), QStringLiteral("0.20"));
        QCOMPARE(test::capitals(screen.get()), QStringLiteral("零零零零零贰零"));
        test::toggleTick(screen.get(), 1);
        QCOMPARE(text(screen.get(), "subtotal"), QStringLiteral("0.00"));
        payAnswering({});
        QCOMPARE(platform->lastMessage(), (MessageBox{"交费不能为0元,请选择要交费的项目!", "交费项目错误"}));
        // The third flag was true from the start; the refused payment added none.
        QCOMPARE(data->paidOnDisk(), (std::vector<bool>{false, false, true, false}));
    }

    // Beyond 99999.99 the capital boxes go blank with the message; payment still goes on.
    void anAmountBeyondTheCapitalsBlanksThem()
    {
        lookUp(QStringLiteral("0101101"));
        // Five digits before the point are all the capitals have room for, so 100000.00 is the
        // first amount too large. The message comes from the change of text, without a press of
        // the button.
        test::lineBox(screen.get(), "subtotal")->setText(QStringLiteral("100000.00"));
        QCOMPARE(platform->lastMessage(), (MessageBox{"数据超出范围!"}));
        QCOMPARE(test::capitals(screen.get()), QString());
        // Going back into range has to fill the boxes again, with nothing left over from the
        // blanking.
        test::lineBox(screen.get(), "subtotal")->setText(QStringLiteral("99999.99"));
        QCOMPARE(test::capitals(screen.get()), QStringLiteral("玖玖玖玖玖玖玖"));
    }

    // An amount typed above the ticked sum is refused after the confirmation, with nothing
    // written; one typed below it by less than a yuan is a rounding-off: confirmed, shown in
    // capitals, printed as the total and kept in the payment's record.
    void aTypedOverSubtotalDrivesConfirmationCapitalsAndReceipt()
    {
        lookUp(QStringLiteral("0101101"));
        test::lineBox(screen.get(), "subtotal")->setText(QStringLiteral("234.50"));
        QCOMPARE(test::capitals(screen.get()), QStringLiteral("零零贰叁肆伍零"));
        const QByteArray unpaid = data->sfdBytes();
        // One reply is enough: the refusal follows the confirmation and comes before the question
        // about printing.
        payAnswering({MessageBox::Ok});
        QCOMPARE(platform->lastMessage(), (MessageBox{"实收金额不能大于应收金额!"}));
        QCOMPARE(data->sfdBytes(), unpaid);

        // 0.05 below the 0.30 that is due, so within the yuan allowed as a rounding-off.
        test::lineBox(screen.get(), "subtotal")->setText(QStringLiteral("0.25"));
        QCOMPARE(test::capitals(screen.get()), QStringLiteral("零零零零零贰伍"));
        payAnswering({MessageBox::Ok, MessageBox::Yes});
        QCOMPARE(platform->messages().size(), std::size_t(2));
        // The confirmation names whole yuan only, so 0.25 is announced as 0, while both ticked
        // bills are counted.
        QCOMPARE(platform->messages()[0],
                 (MessageBox{"本次收费金额为0元 ! 确定要对选定的2项交费吗?", "交费确认", MessageBox::Icon::Warning,
                             MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok}));
        QCOMPARE(platform->messages()[1], (MessageBox{"缴费成功,是否打印单据？,", "单据打印", MessageBox::Icon::Information,
                                                      MessageBox::Yes | MessageBox::No, MessageBox::Yes}));
        QCOMPARE(data->paidOnDisk(), (std::vector<bool>{true, true, true, false}));
        // Opened anew from the file of the year 2026, so the checks see what was stored on disk.
        const Table records(data->office.dir().data(QStringLiteral("2026/jfjl.dbf")), QStringLiteral("jfjl"), false);
        QCOMPARE(records.rowCount(), 1u);
        // The record keeps both amounts, 30 fen due and 25 fen taken, and gives the difference of
        // 5 fen the reason 抹零.
        QCOMPARE(records.at(0).money(records.field(u"应收金额")), Money::fromFen(30));
        QCOMPARE(records.at(0).money(records.field(u"实收金额")), Money::fromFen(25));
        QCOMPARE(records.at(0).text(records.field(u"减免原因")), QStringLiteral("抹零"));
        QCOMPARE(records.at(0).text(records.field(u"管理员")), QStringLiteral("王管理"));
        QCOMPARE(records.at(0).text(records.field(u"住户编号")), QStringLiteral("010101101"));
        QCOMPARE(records.at(0).text(records.field(u"收款方式")), QStringLiteral("现金"));
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
        const QString pdf = test::pdfText(platform->printPreviews()[0].pdfPath).remove(QRegularExpression("\\s"));
        // The print number joins the resident 010101101, the day 20260309 and the time 1405. The
        // text had its white space removed first, so layout gaps cannot hide a match.
        QVERIFY2(pdf.contains("¥0.25") && pdf.contains("零零零零零贰伍") && pdf.contains("01010110120260309" "1405"), qPrintable(pdf));
        QVERIFY(pdf.contains("物业费") && pdf.contains("水费") && pdf.contains("王管理"));
        const auto table = data->receiptTable();
        // Two bills and five filler lines make up the receipt's seven lines.
        QCOMPARE(table.size(), std::size_t(7));
        // The lines keep each bill's own amount; the rounding-off shows only in the total.
        QCOMPARE(table[0][2], QStringLiteral("      0.10"));
        // Both bills are paid: the screen lists none, and "交费" again asks for no money.
        QCOMPARE(test::gridRows(screen.get()), 0);
        const QByteArray before = data->sfdBytes();
        payAnswering({});
        QCOMPARE(platform->messages(), (std::vector<MessageBox>{{"交费不能为0元,请选择要交费的项目!", "交费项目错误"}}));
        QCOMPARE(data->sfdBytes(), before);
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
    }

    // After the receipt for a picked resident only the bills still open are listed. The typed
    // subtotal takes up to 99999.99.
    void afterAPickedResidentsReceiptOnlyOpenBillsAreListed()
    {
        pickThroughThePicker(true);
        QCOMPARE(test::gridRows(screen.get()), 1);
        payAnswering({MessageBox::Ok, MessageBox::Yes});
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
        QCOMPARE(test::gridRows(screen.get()), 0);
        QLineEdit* subtotal = test::lineBox(screen.get(), "subtotal");
        // Emptied first, so that the keys build a new amount instead of adding to the old one.
        subtotal->clear();
        // Typed keys are held to the box's limits one by one: the minus is refused, 12345 is
        // taken, the 6 would pass 99999.99, and the 9 would be a third decimal. That leaves
        // 12345.78.
        QTest::keyClicks(subtotal, "-123456.789");
        QCOMPARE(subtotal->text(), QStringLiteral("12345.78"));
    }

    // A bill paid elsewhere after the lookup is named; the receipt covers only what was paid now.
    void billsNoLongerOpenAreNamedAndLeftOffTheReceipt()
    {
        lookUp(QStringLiteral("0101101"));
        {
            // Marks 水费, the bill in row 0, as paid behind the screen's back; the grid still shows
            // it ticked with a sum of 0.30.
            Table& sfd = data->db().table(QStringLiteral("sfd"));
            UnitOfWork u(data->db());
            u.set(sfd, 0, sfd.field(u"处理情况"), true);
            u.commit();
        }
        // Three boxes come up this time: the confirmation, the notice naming the bill that could
        // not be paid, and the question about printing.
        payAnswering({MessageBox::Ok, MessageBox::Ok, MessageBox::Yes});
        QCOMPARE(platform->messages().size(), std::size_t(3));
        QCOMPARE(platform->messages()[1].text, "以下单据未能缴费:\n" + billNo("010101101", "0002", 100));
        const auto table = data->receiptTable();
        QCOMPARE(table[0][0], QStringLiteral("物业费"));
        // A filler line follows at once, so the bill that was refused has left no line of its own.
        QCOMPARE(table[1][0], QStringLiteral("."));
        const QString pdf = test::pdfText(platform->printPreviews()[0].pdfPath);
        // Only 物业费 was paid now, so the total is 0.20 and not the 0.30 on the screen when the
        // button was pressed.
        QVERIFY(pdf.contains("¥0.20"));
    }

    void refusalsLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<bool>("wyjf");
        // Zero stands for no reply: without the permission the payment ends in a notice and never
        // reaches the question.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("last");
        QTest::newRow("no permission") << false << 0 << "权限不足,请与管理员联系!";
        QTest::newRow("cancelled") << true << int(MessageBox::Cancel) << "本次收费金额为0元 ! 确定要对选定的2项交费吗?";
    }
    void refusalsLeaveEverythingAsItWas()
    {
        QFETCH(bool, wyjf);
        QFETCH(int, answer);
        QFETCH(QString, last);
        context->ctx.login.wyjf = wyjf;
        lookUp(QStringLiteral("0101101"));
        const QByteArray before = data->sfdBytes();
        // A zero is no button, so in that case nothing is queued.
        if (answer)
            payAnswering({MessageBox::Button(answer)});
        else
            payAnswering({});
        QCOMPARE(platform->lastMessage().text, last);
        // A single message shows that neither path went on to the question about printing.
        QCOMPARE(platform->messages().size(), std::size_t(1));
        QCOMPARE(data->sfdBytes(), before);
    }

    void answeringNoClearsTheScreenAndPrintsNothing()
    {
        lookUp(QStringLiteral("0101101"));
        payAnswering({MessageBox::Ok, MessageBox::No});
        // Declining the receipt does not undo the payment: both open bills of 010101101 are stored
        // as paid, and the other resident's bill stays open.
        QCOMPARE(data->paidOnDisk(), (std::vector<bool>{true, true, true, false}));
        QVERIFY(platform->printPreviews().empty());
        // The window is emptied for the next resident, unlike after a printed receipt, where the
        // one who paid stays on show.
        QCOMPARE(text(screen.get(), "lookupBox"), QString());
        QCOMPARE(text(screen.get(), "residentName"), QString());
        QCOMPARE(test::gridRows(screen.get()), 0);
        QCOMPARE(text(screen.get(), "subtotal"), QStringLiteral("0.00"));
        // The lookup box gets the focus back for the next entry, possibly only after pending
        // events, hence the repeated check.
        QTRY_VERIFY(test::lineBox(screen.get(), "lookupBox")->hasFocus());
    }
};

// Supplies main() with the application object that widgets need, then runs the slots above.
QTEST_MAIN(SfckTest)
#include "sfck_test.moc"
