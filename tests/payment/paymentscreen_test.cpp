/*
 * Drives the payment screen as an operator would, against an in-memory office and a fake platform,
 * and checks what the widgets show, what the data files hold and what gets printed. Before each
 * test, and each row of a data-driven one, init() builds the data, the context and the screen in
 * that order, and cleanup() drops them in reverse. A test usually finds a resident by typed entry
 * or picker, changes ticks or amounts, queues the answers to the coming message boxes and clicks
 * "action". It then compares messages, bill bytes, payment records and the text of the preview
 * PDF. Answers must be queued before the click, since the boxes are answered while it runs.
 */
#include "store/unitofwork.h"
#include "support/counterscreens.h"

#include "payment/paymentscreen.h"
#include "support/comboentries.h"
#include "support/modal.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFocusEvent>
#include <QtTest>

using namespace tv;
using test::billNo;

// QObject has to stay the first base, because moc requires it. Probe supplies box(), text(), get()
// and click(), which find widgets by object name, so renaming a widget in the screen breaks tests
// here at run time, not at compile time.
class PaymentScreenTest : public QObject, test::Probe {
    Q_OBJECT

    std::unique_ptr<test::CounterData> data;
    // The members are declared in the order they depend on each other: the context is built on the
    // data's database and the screen on the context. Destruction runs backwards, so the screen
    // goes first even when cleanup() has not run.
    std::unique_ptr<test::ScreenContext> context;
    std::unique_ptr<PaymentScreen> screen;
    // The root the Probe helpers search from. It is read through the pointer on each use, so the
    // helpers follow the new screen that init() makes for the next test.
    QWidget* probed() const override { return screen.get(); }
    // Borrowed from the context, which owns it: set in init() and no longer valid once cleanup()
    // has reset the context.
    FakePlatform* platform = nullptr;

    // QVERIFY returns only from the function it stands in, so a failure here ends open() and not
    // its caller; Qt Test then skips the test function because init() has failed.
    void open()
    {
        screen = std::make_unique<PaymentScreen>(context->ctx);
        QVERIFY(test::showActive(screen.get()));
    }
    // Setting the text is enough to run the search: the tests read the resident's fields straight
    // afterwards, with no key press or wait between, so the screen must look up synchronously on
    // the change of text.
    void lookUp(const QString& entry) { box("lookupBox")->setText(entry); }
    void pickThroughThePicker(bool ok) { test::pickThroughThePicker(screen.get(), ok); }
    // This year's jfjl as the file holds it, and a field of its first row as text.
    Table records() const
    {
        // Built anew from the file's data on each call, so a test sees what was written to the
        // file and not what the open database has in memory. The year in the path has to match the
        // clock set in init().
        return Table(data->office.dir().data(QStringLiteral("2026/jfjl.dbf")), QStringLiteral("jfjl"), false);
    }
    // Formats by the column's kind so that one expected string can be compared with any column: a
    // date gives "20260309", an amount "0.30", other columns their text. The name must exist and
    // the table must have a row, since neither is checked here.
    static QString field(const Table& t, const char16_t* name)
    {
        const int f = t.field(name);
        const RecordView r = t.at(0);
        if (t.fields()[std::size_t(f)].kind == FieldKind::Date)
            return r.date(f).toString(QStringLiteral("yyyyMMdd"));
        if (t.fields()[std::size_t(f)].kind == FieldKind::Numeric)
            return r.money(f).toString();
        return r.text(f);
    }
    // The text of the n-th print preview, without blanks.
    QString printed(std::size_t n) const
    {
        // Removing all white space makes the comparison independent of how the PDF text is spaced
        // into columns. Expected strings must therefore be written without blanks too: a line with
        // item, month and amount reads "水费2026年3月0.10".
        return test::pdfText(platform->printPreviews().at(n).pdfPath, {QStringLiteral("-layout")})
            .remove(QRegularExpression("\\s"));
    }
    // The answers are used in the order the boxes appear, for instance Ok for the confirmation and
    // then Yes for printing. An empty list suits a click that is expected to be refused.
    void payAnswering(std::initializer_list<MessageBox::Button> answers)
    {
        // Messages from the lookup or an earlier payment are dropped first, so that afterwards
        // messages() holds just those of this click and tests can compare its size or its whole
        // content.
        platform->clearMessages();
        for (auto a : answers)
            platform->queueAnswer(a);
        click("action");
    }

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<test::CounterData>();
        data->putBills(test::counterBills());
        context = std::make_unique<test::ScreenContext>(data->db());
        context->ctx.login.gly = QStringLiteral("王管理");
        platform = &context->platform;
        // A fixed clock makes the dates, times and numbers predictable: the files lie under 2026,
        // receipt numbers start with 2026, and the record's time is 14:05:00.
        platform->setNow(QDateTime(QDate(2026, 3, 9), QTime(14, 5)));
        // Opened last, when the data, the login name and the clock are in place. Tests that change
        // the login afterwards rely on the screen reading it at the click.
        open();
    }
    void cleanup()
    {
        // The screen refers to the context and the context to the database, so each is destroyed
        // before what it uses.
        screen.reset();
        context.reset();
        data.reset();
    }

    void opensEmptyingTheWorkTablesWithTheFocusInTheLookupBox()
    {
        QCOMPARE(screen->windowTitle(), QStringLiteral("物业收费窗口"));
        QCOMPARE(text("communityBox"), QStringLiteral("01"));
        // The focus may arrive only when the event loop runs, so this polls instead of checking
        // once.
        QTRY_VERIFY(box("lookupBox")->hasFocus());
        QCOMPARE(data->db().table(QStringLiteral("cursorsfd1")).liveCount(), 0u);
        QCOMPARE(data->db().table(QStringLiteral("tempzhzl")).liveCount(), 0u);
        // Attached before the lookup so that it watches the grid's model while the bills are
        // filled in. It reports a test failure itself if the model's signals and row counts
        // disagree, which is why no check follows the lookup.
        QAbstractItemModelTester tester(get<QTableView>("billGrid")->model());
        lookUp("0101101");
    }

    // A name finds residents of every community: the first is shown with the namesake list,
    // and choosing the second shows its data and open bills.
    void aNameAcrossCommunitiesOffersTheNamesakes()
    {
        // Two residents have this name. A resident number is the two-digit community followed by
        // the seven-digit code: 010101101 is code 0101101 in community 01, with two open bills,
        // and 020201102 is code 0201102 in community 02, with one bill of 56.80.
        lookUp(QStringLiteral("张三"));
        QCOMPARE(text("residentNumber"), QStringLiteral("010101101"));
        QCOMPARE(text("residentAddress"), QStringLiteral("01栋01单元101号"));
        QCOMPARE(test::gridRows(screen.get()), 2);
        auto* list = get<QTableWidget>("namesakeList");
        QVERIFY(list->isVisible());
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->columnCount(), 3);
        QCOMPARE(list->item(1, 2)->text(), QStringLiteral("02栋01单元102号")); // tells the two apart
        list->setFocus();
        list->selectRow(1);
        // Return takes the selected line. The name in the lookup box gives way to the resident's
        // code and the community box follows, so the two boxes together then identify one person.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isVisible());
        QCOMPARE(text("communityBox"), QStringLiteral("02"));
        QCOMPARE(text("lookupBox"), QStringLiteral("0201102"));
        QCOMPARE(text("residentName"), QStringLiteral("张三"));
        QCOMPARE(text("residentPhone"), QStringLiteral("0571-7654321"));
        QCOMPARE(text("subtotal"), QStringLiteral("56.80"));
    }

    // Double-clicking a line of the namesake list shows that line's resident.
    void aDoubleClickedNamesakeBecomesCurrent()
    {
        lookUp(QStringLiteral("张三"));
        auto* list = get<QTableWidget>("namesakeList");
        QVERIFY(list->isVisible());
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("010101101"));
        QCOMPARE(list->item(1, 0)->text(), QStringLiteral("020201102"));
        // The position is taken while the list is visible and laid out, and is in viewport
        // coordinates, so the mouse events go to the viewport and not to the list widget itself.
        const QPoint second = list->visualItemRect(list->item(1, 1)).center();
        // As the window system delivers it: a press, then the second press as a double-click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QVERIFY(list->isVisible()); // a single click only selects
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        QVERIFY(!list->isVisible());
        QCOMPARE(text("communityBox"), QStringLiteral("02"));
        QCOMPARE(text("lookupBox"), QStringLiteral("0201102"));
        QCOMPARE(text("residentNumber"), QStringLiteral("020201102"));
        QCOMPARE(test::gridRows(screen.get()), 1);
        QCOMPARE(text("subtotal"), QStringLiteral("56.80"));
    }

    // The operator leaving the list chooses its current line; focus lost to another window
    // (a message box, a picker) chooses nothing and keeps the list.
    void leavingTheNamesakeList_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("shown"); // empty: the list stays, the first resident shown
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
        auto* list = get<QTableWidget>("namesakeList");
        list->setFocus();
        list->selectRow(line);
        // The event is made by hand because the reason is what decides the outcome, and real focus
        // changes to another window or popup are hard to produce reliably in a test.
        QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
        QApplication::sendEvent(list, &out);
        if (shown.isEmpty()) {
            QVERIFY(list->isVisible());
            QCOMPARE(text("residentNumber"), QStringLiteral("010101101"));
            // The name still stands in the lookup box, which shows that no line was taken: a
            // choice would have replaced it by the code.
            QCOMPARE(text("lookupBox"), QStringLiteral("张三"));
            return;
        }
        QVERIFY(!list->isVisible());
        QCOMPARE(text("communityBox") + text("lookupBox"), shown);
        QCOMPARE(text("residentNumber"), shown);
        // The first namesake has two open bills and the second one, so the row count also proves
        // that the bills were listed again for the person chosen.
        QCOMPARE(test::gridRows(screen.get()), shown == "010101101" ? 2 : 1);
    }

    // The picker button opens the real resident picker; what comes back once it closes:
    // "确定" looks the chosen resident up, a cancel leaves the boxes alone, and a cancel
    // after an earlier pick gives that pick back.
    void thePickerHandsBackAResident_data()
    {
        QTest::addColumn<QString>("earlier"); // picked and confirmed first; empty: none
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("boxes"); // community + lookup box afterwards
        QTest::addColumn<QString>("shown");
        QTest::newRow("confirmed") << "" << true << "020201102"
                                   << "020201102";
        QTest::newRow("cancelled") << "" << false << "01李四"
                                   << "010102201";
        QTest::newRow("cancelled after a pick") << "020201102" << false << "020201102"
                                                << "020201102";
    }
    // The helper's confirmed choice is 020201102, which has one open bill, while 李四 has none. The
    // grid's row count therefore tells which of them is listed.
    void thePickerHandsBackAResident()
    {
        QFETCH(QString, earlier);
        QFETCH(bool, confirm);
        QFETCH(QString, boxes);
        QFETCH(QString, shown);
        const auto pick = [this](bool ok) { pickThroughThePicker(ok); };
        // Only whether the column is empty matters here; the number in it is not used for
        // choosing, since the helper picks the same resident each time.
        if (!earlier.isEmpty())
            pick(true);
        // Looking up somebody else in between makes the last case meaningful: the cancelled picker
        // has to bring back 020201102 although 李四 was on the screen.
        lookUp(QStringLiteral("李四"));
        QCOMPARE(text("residentNumber"), QStringLiteral("010102201"));
        pick(confirm);
        QCOMPARE(text("communityBox") + text("lookupBox"), boxes);
        QCOMPARE(text("residentNumber"), shown);
        QCOMPARE(test::gridRows(screen.get()), shown == "020201102" ? 1 : 0);
        QVERIFY(platform->messages().empty());
    }

    // The same code means different people in different communities, so a code is matched only
    // within the community box: 0201102 finds nobody in 01 but finds 020201102 in 02.
    void aCodeFindsOnlyTheResidentOfTheCommunityBox_data()
    {
        QTest::addColumn<QString>("community");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("found");
        QTest::newRow("code in 01") << "01"
                                    << "0101101"
                                    << "010101101";
        QTest::newRow("code of 02 typed in 01") << "01"
                                                << "0201102"
                                                << "";
        QTest::newRow("code in 02") << "02"
                                    << "0201102"
                                    << "020201102";
        QTest::newRow("no such name") << "01"
                                      << "王五"
                                      << "";
        QTest::newRow("empty") << "01"
                               << ""
                               << "";
    }
    void aCodeFindsOnlyTheResidentOfTheCommunityBox()
    {
        QFETCH(QString, community);
        QFETCH(QString, entry);
        QFETCH(QString, found);
        // Set before the code, because the search runs as soon as the lookup text changes and uses
        // the community shown at that moment.
        box("communityBox")->setText(community);
        lookUp(entry);
        QCOMPARE(text("residentNumber"), found);
        // The residents found in these rows all have open bills, so listed bills and a found
        // resident go together. A failed search must also empty the grid, and must do so without a
        // message, as it happens during typing.
        QCOMPARE(test::gridRows(screen.get()) > 0, !found.isEmpty());
        QVERIFY(platform->messages().empty());
    }

    // The lookup box also takes the nine-digit number printed on receipts, split into the
    // community box and the code as if typed there, and a whole mobile or telephone number,
    // its digits compared with the hyphens left out.
    void aReceiptNumberOrAPhoneFindsTheResident_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("boxes"); // community + lookup box afterwards
        QTest::addColumn<QString>("found");
        QTest::newRow("number of another community") << "020201102"
                                                     << "020201102"
                                                     << "020201102";
        // When no resident has the nine digits, nothing is split: the community box stays 01 and
        // the typed text stays whole, which joined gives 01030201102.
        QTest::newRow("nine digits of nobody") << "030201102"
                                               << "01030201102"
                                               << "";
        // A telephone match finds a resident of community 02 but leaves both boxes as they were,
        // so the community box still reads 01 while the number shown starts with 02.
        QTest::newRow("telephone as stored") << "0571-7654321"
                                             << "010571-7654321"
                                             << "020201102";
        QTest::newRow("that telephone's digits") << "05717654321"
                                                 << "0105717654321"
                                                 << "020201102";
        QTest::newRow("digits stored, typed with the hyphen") << "0571-9876543"
                                                              << "010571-9876543"
                                                              << "010102201";
        QTest::newRow("mobile") << "13900001111"
                                << "0113900001111"
                                << "010102201";
        // Only a whole number counts. These seven digits end the telephone 0571-7654321, but they
        // are not matched as a part of it, and no resident of community 01 has them as a code.
        QTest::newRow("part of a telephone") << "7654321"
                                             << "017654321"
                                             << "";
        QTest::newRow("not only digits and hyphens") << "0571 7654321"
                                                     << "010571 7654321"
                                                     << "";
    }
    void aReceiptNumberOrAPhoneFindsTheResident()
    {
        QFETCH(QString, typed);
        QFETCH(QString, boxes);
        QFETCH(QString, found);
        { // 李四: a telephone stored as digits, and a mobile
            Table& zhzl = data->db().table(QStringLiteral("zhzl"));
            // The index lookup gives an optional row that is dereferenced unchecked, so the sample
            // data has to contain 010102201.
            const std::uint32_t lisi = *zhzl.index({u"住户编号"}).first({QStringLiteral("010102201")});
            UnitOfWork u(data->db());
            u.set(zhzl, lisi, zhzl.field(u"联系电话"), QStringLiteral("05719876543"));
            u.set(zhzl, lisi, zhzl.field(u"手机"), QStringLiteral("13900001111"));
            u.commit();
        }
        // Typed key by key, so the beginnings of the number pass through the search as well. None
        // of them may change the boxes in a way that spoils the rest of the entry.
        QTest::keyClicks(box("lookupBox"), typed);
        QCOMPARE(text("communityBox") + text("lookupBox"), boxes);
        QCOMPARE(text("residentNumber"), found);
        QCOMPARE(test::gridRows(screen.get()), found == "020201102" ? 1 : 0);
        QVERIFY(get<QTableWidget>("namesakeList")->isHidden());
    }

    // After "交费" and the receipt the resident just paid is listed again, however it was
    // found: only the bill left unticked is still there.
    void afterTheReceiptOnlyWhatIsStillOwedIsListed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("resident");
        QTest::newRow("code") << "0101101"
                              << "010101101";
        QTest::newRow("name") << "张三"
                              << "010101101";
        QTest::newRow("receipt number") << "010101101"
                                        << "010101101";
        QTest::newRow("telephone") << "0571-1234567"
                                   << "010101101";
        QTest::newRow("namesake") << "namesake"
                                  << "020201102";
        QTest::newRow("picker") << "picker"
                                << "020201102";
    }
    void afterTheReceiptOnlyWhatIsStillOwedIsListed()
    {
        QFETCH(QString, how);
        QFETCH(QString, resident);
        if (how == "picker") {
            pickThroughThePicker(true);
        } else if (how == "namesake") {
            lookUp(QStringLiteral("张三"));
            auto* list = get<QTableWidget>("namesakeList");
            list->setFocus();
            list->selectRow(1);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            lookUp(how);
        }
        QCOMPARE(text("residentNumber"), resident);
        const int before = test::gridRows(screen.get());
        auto* grid = get<QTableView>("billGrid")->model();
        // Only a resident with two bills can leave one unpaid. The first row's item is remembered
        // and then unticked, so the same item has to be the one listed after the payment.
        const QString left = before > 1 ? grid->index(0, 1).data().toString() : QString();
        if (before > 1)
            test::toggleTick(screen.get(), 0);
        payAnswering({MessageBox::Ok, MessageBox::Yes});
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
        QCOMPARE(text("residentNumber"), resident);
        // With two bills one is paid and one stays, 2 - 1 = 1; with a single bill it is paid and
        // nothing stays, 1 - 1 = 0.
        QCOMPARE(test::gridRows(screen.get()), before - (before > 1 ? 1 : before));
        if (!left.isEmpty())
            QCOMPARE(grid->index(0, 1).data().toString(), left);
        // The subtotal adds up ticked bills, so 0.10 for the remaining 水费 shows that it is listed
        // with its tick set again, although it was unticked before the payment.
        QCOMPARE(text("subtotal"), left == "水费" ? "0.10" : left == "物业费" ? "0.20" : "0.00");
    }

    void ticksDriveTheExactSubtotalAndItsCapitals()
    {
        lookUp(QStringLiteral("0101101"));
        QCOMPARE(text("subtotal"), QStringLiteral("0.30"));
        // One character for each of seven places, five for whole yuan and two for the decimals,
        // with leading zeros written out. 0.30 is 00000 and 30, hence five 零, then 叁 and 零.
        QCOMPARE(test::capitals(screen.get()), QStringLiteral("零零零零零叁零"));
        // The first row is the 0.10 bill and the second the 0.20 bill. Bills start ticked, so the
        // subtotal goes from 0.30 to 0.20 and then to 0.00.
        test::toggleTick(screen.get(), 0);
        QCOMPARE(text("subtotal"), QStringLiteral("0.20"));
        QCOMPARE(test::capitals(screen.get()), QStringLiteral("零零零零零贰零"));
        test::toggleTick(screen.get(), 1);
        QCOMPARE(text("subtotal"), QStringLiteral("0.00"));
        payAnswering({});
        QCOMPARE(platform->lastMessage(), (MessageBox{"交费不能为0元,请选择要交费的项目!", "交费项目错误"}));
        // One flag for each sample bill in file order: the first two belong to 0101101, the third
        // was paid from the start, and the fourth is the 56.80 bill of 020201102.
        QCOMPARE(data->paidOnDisk(), (std::vector<bool>{false, false, true, false}));
    }

    // Beyond 99999.99 the capital boxes go blank with the message; payment still goes on.
    void anAmountBeyondTheCapitalsBlanksThem()
    {
        lookUp(QStringLiteral("0101101"));
        // setText puts in an amount that the keyboard can't: typing stops at five digits before
        // the point, as the test with the long number further down shows.
        box("subtotal")->setText(QStringLiteral("100000.00"));
        QCOMPARE(platform->lastMessage(), (MessageBox{"数据超出范围!"}));
        QCOMPARE(test::capitals(screen.get()), QString());
        // 99999.99 is the largest amount that fits seven places. Setting it also proves that the
        // boxes fill again after having been blank.
        box("subtotal")->setText(QStringLiteral("99999.99"));
        QCOMPARE(test::capitals(screen.get()), QStringLiteral("玖玖玖玖玖玖玖"));
    }

    // An amount typed above the ticked sum is refused before any confirmation, the focus on the
    // subtotal and nothing written; one typed below it by less than a yuan is a rounding-off:
    // confirmed with both exact amounts, shown in capitals, kept in the record as 抹零 and
    // printed as 实收 under 应收合计 and the 减免.
    void aTypedOverSubtotalDrivesConfirmationCapitalsAndReceipt()
    {
        lookUp(QStringLiteral("0101101"));
        box("subtotal")->setText(QStringLiteral("234.50"));
        QCOMPARE(test::capitals(screen.get()), QStringLiteral("零零贰叁肆伍零"));
        const QByteArray unpaid = data->sfdBytes();
        // The focus is put elsewhere first, so that finding it on the subtotal afterwards can only
        // be the work of the refusal.
        box("lookupBox")->setFocus();
        payAnswering({});
        QCOMPARE(platform->messages(), (std::vector<MessageBox>{{"实收金额不能大于应收金额!"}}));
        QCOMPARE(screen->focusWidget(), box("subtotal"));
        // Comparing the bill file's raw bytes catches any write at all, including one that would
        // leave the paid flags unchanged.
        QCOMPARE(data->sfdBytes(), unpaid);
        QCOMPARE(records().rowCount(), 0u);

        // 0.30 is due and 0.25 is typed, so the reduction is 0.05. That is less than a yuan, so no
        // reason is asked for and the record gets 抹零 by itself.
        box("subtotal")->setText(QStringLiteral("0.25"));
        QCOMPARE(test::capitals(screen.get()), QStringLiteral("零零零零零贰伍"));
        payAnswering({MessageBox::Ok, MessageBox::Yes});
        QCOMPARE(platform->messages().size(), std::size_t(2));
        QCOMPARE(platform->messages()[0],
                 (MessageBox{"应收 0.30 元,实收 0.25 元,减免 0.05 元。确定交费吗?", "交费确认",
                             MessageBox::Icon::Warning, MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok}));
        QCOMPARE(platform->messages()[1],
                 (MessageBox{"缴费成功,是否打印单据？,", "单据打印", MessageBox::Icon::Information,
                             MessageBox::Yes | MessageBox::No, MessageBox::Yes}));
        QCOMPARE(data->paidOnDisk(), (std::vector<bool>{true, true, true, false}));
        const Table jfjl = records();
        QCOMPARE(jfjl.rowCount(), 1u);
        QCOMPARE(field(jfjl, u"应收金额"), QStringLiteral("0.30"));
        QCOMPARE(field(jfjl, u"实收金额"), QStringLiteral("0.25"));
        QCOMPARE(field(jfjl, u"减免金额"), QStringLiteral("0.05"));
        QCOMPARE(field(jfjl, u"减免原因"), QStringLiteral("抹零"));
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
        const QString pdf = printed(0);
        for (const char* expected : {"NO.2026000001", "应收合计", "¥0.30", "减免抹零-¥0.05", "¥0.25", "零零零零零贰伍",
                                     "收款方式：现金", "物业费", "水费", "王管理"})
            QVERIFY2(pdf.contains(QString::fromUtf8(expected)), expected);
        // The string is the resident number 010101101 followed by the minute of printing,
        // 2026-03-09 14:05, in digits.
        QVERIFY2(!pdf.contains("010101101202603091405"), "the print number gave way to the receipt's number");
        const auto table = data->receiptTable();
        // The table has seven rows although only two bills were paid. Unused rows are filled, as
        // the test of a bill paid elsewhere shows with its "." in the second row.
        QCOMPARE(table.size(), std::size_t(7));
        // Amounts are padded on the left to a width of ten: six blanks and the four characters of
        // 0.10.
        QCOMPARE(table[0][2], QStringLiteral("      0.10"));
        // Both bills are paid: the screen lists none, and "交费" again asks for no money.
        QCOMPARE(test::gridRows(screen.get()), 0);
        // Taken again after the payment, because the bytes kept earlier are from before the flags
        // were set.
        const QByteArray before = data->sfdBytes();
        payAnswering({});
        QCOMPARE(platform->messages(),
                 (std::vector<MessageBox>{{"交费不能为0元,请选择要交费的项目!", "交费项目错误"}}));
        QCOMPARE(data->sfdBytes(), before);
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
    }

    // A payment by another method: its reference and paper receipt go into the record with the
    // amounts, the operator and the time, one line per bill; the receipt prints its number, the
    // lines, 应收合计 and 实收 (no 减免) and the method. The cash box is back to 现金 afterwards.
    void aPaymentIsRecordedAndItsReceiptPrinted()
    {
        // The screen is already open at this point, so finding 002 in the record also requires
        // that the login is read when the payment is made.
        context->ctx.login.glybh = QStringLiteral("002");
        lookUp(QStringLiteral("0101101"));
        auto* method = get<QComboBox>("paymentMethod");
        QCOMPARE(method->currentText(), QStringLiteral("现金"));
        QCOMPARE(test::entries(method), QStringList({"现金", "微信", "支付宝", "银行卡", "其它"}));
        QVERIFY(!box("reference")->isEnabled());
        // Index 1 is 微信. Leaving cash swaps the inputs: the reference can be filled in, and the
        // received amount, which serves only to work out change, is locked.
        method->setCurrentIndex(1);
        QVERIFY(box("reference")->isEnabled());
        QVERIFY(!box("received")->isEnabled());
        // Typed with blanks around it, while the record is expected to hold the bare number.
        box("reference")->setText(QStringLiteral(" 4200001234 "));
        box("paperReceipt")->setText(QStringLiteral("A0012345"));
        payAnswering({MessageBox::Ok, MessageBox::Yes});
        QCOMPARE(platform->messages()[0].text, QStringLiteral("本次收费金额为0元 ! 确定要对选定的2项交费吗?"));

        const Table jfjl = records();
        QCOMPARE(jfjl.rowCount(), 1u);
        // With a method other than cash the received amount is recorded as the amount paid, 0.30,
        // and the change as 0.00, although the received box was locked and left empty.
        const std::vector<std::pair<const char16_t*, QString>> expected{
            {u"收据号", "2026000001"},  {u"交费日期", "20260309"},   {u"交费时间", "14:05:00"},
            {u"管理员编号", "002"},     {u"管理员", "王管理"},       {u"小区号", "01"},
            {u"住户编号", "010101101"}, {u"姓名", "张三"},           {u"应收金额", "0.30"},
            {u"实收金额", "0.30"},      {u"减免金额", "0.00"},       {u"减免原因", ""},
            {u"收款方式", "微信"},      {u"交易单号", "4200001234"}, {u"票据号", "A0012345"},
            {u"收到金额", "0.30"},      {u"找零", "0.00"},           {u"状态", "正常"}};
        for (const auto& [name, value] : expected)
            QCOMPARE(field(jfjl, name), value);
        const Table jfmx(data->office.dir().data(QStringLiteral("2026/jfmx.dbf")), QStringLiteral("jfmx"), false);
        QStringList lines;
        jfmx.scan([&](const RecordView& r) {
            QStringList l;
            // Joins the first five columns into one string, so that a single comparison covers
            // both the content of the lines and their order, which is that of the grid.
            for (int f = 0; f < 5; ++f)
                l << r.text(f);
            lines << l.join(QLatin1Char('|'));
        });
        QCOMPARE(lines, QStringList({"2026000001|" + billNo("010101101", "0002", 100) + "|水费|2026年3月|0.10",
                                     "2026000001|" + billNo("010101101", "0001", 100) + "|物业费|2026年3月|0.20"}));

        const QString pdf = printed(0);
        for (const char* expected : {"NO.2026000001", "阳光小区", "张三", "01栋01单元101号", "2026年03月09日",
                                     "水费2026年3月0.10", "物业费2026年3月0.20", "应收合计¥0.30", "实收（小写）¥0.30",
                                     "零零零零零叁零", "收款方式：微信", "收款人：王管理"})
            QVERIFY2(pdf.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + pdf));
        // With nothing taken off, the receipt has to leave the reduction line out altogether and
        // not print it as zero.
        QVERIFY(!pdf.contains(QStringLiteral("减免")));
        QVERIFY(!pdf.contains(QStringLiteral("补打")));
        QCOMPARE(method->currentText(), QStringLiteral("现金"));
        // The reference and the paper receipt belong to one payment. If they stayed in the boxes,
        // the next resident's record would carry them.
        QCOMPARE(text("reference") + text("paperReceipt"), QString());
    }

    // For cash the change follows the received amount as it is typed; empty means exactly the
    // amount paid. A received amount below the amount paid, or one that is no number, is refused
    // on "交费" with the focus on it and nothing written.
    void cashAndItsChange_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("change");   // as the box shows it
        QTest::addColumn<QString>("refusal");  // empty: paid
        QTest::addColumn<QString>("recorded"); // 收到金额/找零
        QTest::newRow("nothing typed") << ""
                                       << "0.00"
                                       << ""
                                       << "56.80/0.00";
        QTest::newRow("exact") << "56.80"
                               << "0.00"
                               << ""
                               << "56.80/0.00";
        // The picked resident owes 56.80, so 100 gives 100.00 - 56.80 = 43.20 in change.
        QTest::newRow("a hundred") << "100"
                                   << "43.20"
                                   << ""
                                   << "100.00/43.20";
        // One cent short of 56.80. The change box goes blank and does not show a negative amount;
        // the refusal itself comes only with the click.
        QTest::newRow("too little") << "56.79"
                                    << ""
                                    << "收到金额不能小于实收金额!"
                                    << "";
        // The letter O in place of zeros. The box accepts the characters, so it is the click on
        // "交费" that has to reject them, quoting what was typed.
        QTest::newRow("not a number") << "1OO"
                                      << ""
                                      << "收到金额“1OO”不是有效的金额!"
                                      << "";
        QTest::newRow("three decimals") << "60.001"
                                        << ""
                                        << "收到金额“60.001”不是有效的金额!"
                                        << "";
    }
    void cashAndItsChange()
    {
        QFETCH(QString, received);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        QFETCH(QString, recorded);
        pickThroughThePicker(true);
        QTest::keyClicks(box("received"), received);
        QCOMPARE(text("change"), change);
        const QByteArray before = data->sfdBytes();
        box("lookupBox")->setFocus();
        // Answering No to printing clears the screen, which is why the received box is expected
        // empty at the end. In the refused rows just one message appears.
        payAnswering({MessageBox::Ok, MessageBox::No});
        if (!refusal.isEmpty()) {
            QCOMPARE(platform->messages(), (std::vector<MessageBox>{{refusal}}));
            QCOMPARE(screen->focusWidget(), box("received"));
            QCOMPARE(data->sfdBytes(), before);
            QCOMPARE(records().rowCount(), 0u);
            return;
        }
        const Table jfjl = records();
        QCOMPARE(field(jfjl, u"收到金额") + "/" + field(jfjl, u"找零"), recorded);
        QCOMPARE(text("received"), QString());
    }

    // A reduction of a yuan or more: an ordinary operator is refused with both amounts and the
    // focus on the subtotal; a super user is asked for the reason (an empty one is refused in
    // the reason's window), then confirms both exact amounts, and the reason is kept and printed.
    void reductions_data()
    {
        QTest::addColumn<bool>("super");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");  // typed into the reason's window; "-": none asked; "cancel"
        QTest::addColumn<QString>("outcome"); // the confirmation, or the refusal; empty: nothing shown
        // The limit lies at exactly one yuan. 56.80 - 56.00 = 0.80 is below it and open to anyone,
        // while 56.80 - 55.80 = 1.00 already needs a super user.
        QTest::newRow("rounding-off by anyone") << false << "56.00"
                                                << "-"
                                                << "应收 56.80 元,实收 56.00 元,减免 0.80 元。确定交费吗?";
        QTest::newRow("ordinary operator, one yuan")
            << false << "55.80"
            << "-"
            << "应收 56.80 元,实收 55.80 元,减免 1.00 元:减免 1 元以上须由超级用户办理,权限不足,请与管理员联系!";
        QTest::newRow("super user with a reason") << true << "50"
                                                  << "困难住户"
                                                  << "应收 56.80 元,实收 50.00 元,减免 6.80 元。确定交费吗?";
        QTest::newRow("super user cancels the reason") << true << "50"
                                                       << "cancel"
                                                       << "";
    }
    void reductions()
    {
        QFETCH(bool, super);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QFETCH(QString, outcome);
        // The login changes after the screen was opened and before the click, so the user type
        // must be looked up when the payment is checked.
        if (super)
            context->ctx.login.yhlx = QStringLiteral("超级用户");
        pickThroughThePicker(true);
        box("subtotal")->setText(typed);
        const QByteArray before = data->sfdBytes();
        bool asked = false;
        if (reason != "-") {
            // Registered before the click, because the reason's window is modal: the click does
            // not return until that window is closed, so the test has to act from inside this
            // callback.
            test::onNextModal([&](QWidget* w) {
                asked = true;
                QCOMPARE(w->objectName(), QStringLiteral("reasonDialog"));
                QCOMPARE(w->windowTitle(), QStringLiteral("减免原因"));
                // The fixture's own helpers search the payment screen. A probe of its own is
                // needed to reach the buttons and the box of the dialog.
                const test::Probe p(w);
                if (reason == "cancel")
                    return p.click("cancel");
                p.click("ok"); // nothing typed yet
                // 56.80 due less 50 typed is 6.80, the amount named in the refusal. The dialog
                // must stay open after it, so that the reason can still be entered.
                QCOMPARE(platform->lastMessage().text, QStringLiteral("减免 6.80 元,请输入减免原因!"));
                QVERIFY(w->isVisible());
                p.box("reason")->insert(reason);
                p.click("ok");
            });
        }
        platform->clearMessages();
        // The order matters: the refusal of the empty reason appears before the confirmation and
        // the printing question, so its answer has to be first in the queue.
        if (reason != "-" && reason != "cancel")
            platform->queueAnswer(MessageBox::Ok); // the empty reason's refusal
        platform->queueAnswer(MessageBox::Ok);
        platform->queueAnswer(MessageBox::Yes);
        click("action");
        QCOMPARE(asked, reason != "-");
        // The expected text itself tells the rows apart: only a confirmation ends with this
        // question. A refusal and the empty outcome of a cancelled reason both count as not paid.
        const bool paid = outcome.endsWith(QStringLiteral("确定交费吗?"));
        if (!paid) {
            // Cancelling the reason ends the payment silently, so an empty message list stands for
            // the empty outcome.
            QCOMPARE(platform->messages().empty() ? QString() : platform->messages().back().text, outcome);
            if (!outcome.isEmpty())
                QCOMPARE(screen->focusWidget(), box("subtotal"));
            QCOMPARE(data->sfdBytes(), before);
            QCOMPARE(records().rowCount(), 0u);
            QVERIFY(platform->printPreviews().empty());
            return;
        }
        // Searched by title and not by position, because for a super user the refusal of the empty
        // reason comes before the confirmation.
        const auto confirmation =
            std::find_if(platform->messages().begin(), platform->messages().end(),
                         [](const MessageBox& m) { return m.title == QStringLiteral("交费确认"); });
        QVERIFY(confirmation != platform->messages().end());
        QCOMPARE(confirmation->text, outcome);
        const Table jfjl = records();
        const QString why = super ? reason : QStringLiteral("抹零");
        QCOMPARE(field(jfjl, u"减免原因"), why);
        // Parsing and formatting brings the typed value to the two decimals of the record, for
        // example 50 to 50.00.
        QCOMPARE(field(jfjl, u"实收金额"), Money::parse(typed)->toString());
        QVERIFY(printed(0).contains(QStringLiteral("减免") + why));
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
        QLineEdit* subtotal = box("subtotal");
        subtotal->clear();
        // Each key is checked on its own: the minus is dropped, 12345 is taken, the sixth digit 6
        // is dropped, then the point, 7 and 8 are taken and the third decimal 9 is dropped, which
        // leaves 12345.78.
        QTest::keyClicks(subtotal, "-123456.789");
        QCOMPARE(subtotal->text(), QStringLiteral("12345.78"));
    }

    // A bill paid elsewhere after the lookup is named; the receipt covers only what was paid now.
    void billsNoLongerOpenAreNamedAndLeftOffTheReceipt()
    {
        lookUp(QStringLiteral("0101101"));
        {
            Table& sfd = data->db().table(QStringLiteral("sfd"));
            UnitOfWork u(data->db());
            // Row 0 is the resident's 水费 bill. It is marked paid behind the screen's back, after
            // the lookup, so the grid still shows it ticked when "交费" is clicked.
            u.set(sfd, 0, sfd.field(u"处理情况"), true);
            u.commit();
        }
        // Three boxes in turn: the confirmation, the list of bills that could not be paid, and the
        // printing question. The other bill is still paid, so one stale bill does not stop the
        // rest.
        payAnswering({MessageBox::Ok, MessageBox::Ok, MessageBox::Yes});
        QCOMPARE(platform->messages().size(), std::size_t(3));
        QCOMPARE(platform->messages()[1].text, "以下单据未能缴费:\n" + billNo("010101101", "0002", 100));
        const auto table = data->receiptTable();
        QCOMPARE(table[0][0], QStringLiteral("物业费"));
        // The filler of an unused row, which proves that the receipt has one line only.
        QCOMPARE(table[1][0], QStringLiteral("."));
        const QString pdf = test::pdfText(platform->printPreviews()[0].pdfPath);
        QVERIFY(pdf.contains("¥0.20"));
    }

    void refusalsLeaveEverythingAsItWas_data()
    {
        // The answer 0 means that no answer is queued, as the missing permission is reported
        // before any confirmation.
        QTest::addColumn<bool>("wyjf");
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
        if (answer)
            payAnswering({MessageBox::Button(answer)});
        else
            payAnswering({});
        QCOMPARE(platform->lastMessage().text, last);
        // Exactly one message: without permission the confirmation must not appear at all, and
        // after Cancel nothing may follow it.
        QCOMPARE(platform->messages().size(), std::size_t(1));
        QCOMPARE(data->sfdBytes(), before);
    }

    // "无欠费证明" for the resident shown: one who owes nothing gets the certificate, numbered and
    // kept in zmjl; open bills are listed and refused, as is an office without its unit's name
    // and a screen without a resident. Nothing is written on a refusal.
    void theNoArrearsCertificate_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("unit");
        QTest::addColumn<QString>("refusal"); // empty: issued
        QTest::newRow("owes nothing") << "0102201" << true << "";
        QTest::newRow("open bills") << "0101101" << true
                                    << "该住户还有 2 张单据未交,不能开具无欠费证明:\n" +
                                           billNo("010101101", "0002", 100) + " 水费 2026年3月 0.10元\n" +
                                           billNo("010101101", "0001", 100) + " 物业费 2026年3月 0.20元";
        // This resident owes nothing, so the missing unit name is the only ground for refusing.
        QTest::newRow("no unit") << "0102201" << false
                                 << "没有单位名称,不能开具无欠费证明!请在系统初始化中重新设置单位。";
        QTest::newRow("no resident") << "" << true << "请先选择住户!";
    }
    void theNoArrearsCertificate()
    {
        QFETCH(QString, entry);
        QFETCH(bool, unit);
        QFETCH(QString, refusal);
        if (unit) {
            Table& dw = data->db().table(QStringLiteral("dw"));
            UnitOfWork u(data->db());
            // Two rows are added, and the certificate is expected to carry the name from the
            // second, so the later entry counts.
            u.append(dw, {QStringLiteral("旧物业公司")});
            u.append(dw, {QStringLiteral("东湖物业管理有限公司")});
            u.commit();
        }
        lookUp(entry);
        // Only the messages of the certificate button are to be compared, since the refusals are
        // checked against the whole list.
        platform->clearMessages();
        click("certificate");
        const Table zmjl(data->office.dir().data(QStringLiteral("2026/zmjl.dbf")), QStringLiteral("zmjl"), false);
        if (!refusal.isEmpty()) {
            QCOMPARE(platform->messages(), (std::vector<MessageBox>{{refusal, "无欠费证明"}}));
            QVERIFY(platform->printPreviews().empty());
            QCOMPARE(zmjl.rowCount(), 0u);
            return;
        }
        QVERIFY(platform->messages().empty());
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
        const QString pdf = printed(0);
        for (const char* expected : {"无欠费证明", "证明号：2026000001", "小区：阳光小区", "物业地址：01栋02单元201号",
                                     "住户姓名：李四", "住户编号：010102201", "截至2026年03月09日,该住户无任何欠费。",
                                     "东湖物业管理有限公司（盖章）", "2026年03月09日", "经办人：王管理"})
            QVERIFY2(pdf.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + pdf));
        // A4 in points: 210 by 297 mm is about 595.3 by 841.9, which rounds to 595 by 842.
        QCOMPARE(test::pdfPageSize(platform->printPreviews()[0].pdfPath).toSize(), QSize(595, 842));
        QCOMPARE(zmjl.rowCount(), 1u);
        QCOMPARE(zmjl.at(0).text(zmjl.field(u"证明号")), QStringLiteral("2026000001"));
        QCOMPARE(zmjl.at(0).text(zmjl.field(u"住户编号")), QStringLiteral("010102201"));
    }

    // Declining the print does not undo the payment: the bills stay paid on disk. Unlike after a
    // printed receipt, where the resident stays on the screen, everything is cleared for the next
    // one and the focus returns to the lookup box.
    void answeringNoClearsTheScreenAndPrintsNothing()
    {
        lookUp(QStringLiteral("0101101"));
        payAnswering({MessageBox::Ok, MessageBox::No});
        QCOMPARE(data->paidOnDisk(), (std::vector<bool>{true, true, true, false}));
        QVERIFY(platform->printPreviews().empty());
        QCOMPARE(text("lookupBox"), QString());
        QCOMPARE(text("residentName"), QString());
        QCOMPARE(test::gridRows(screen.get()), 0);
        QCOMPARE(text("subtotal"), QStringLiteral("0.00"));
        QTRY_VERIFY(box("lookupBox")->hasFocus());
    }
};

// Provides main() with a QApplication, which the widgets need, and runs the private slots. The moc
// output is included below because the class with Q_OBJECT is defined in a source file and not in
// a header.
QTEST_MAIN(PaymentScreenTest)
#include "paymentscreen_test.moc"
