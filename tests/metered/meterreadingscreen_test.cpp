/*
 * Drives the meter reading screen through clicks, typed text and keys on boxes looked up by name,
 * then checks the boxes, the messages and the rows on disk. Before a test, init builds new tables,
 * a platform with a fixed day and a newly opened screen, so rows and boxes do not carry over.
 * enter fills in one reading and save answers its confirmation; a bill needs an earlier reading of
 * the same meter, so tests save twice or put a base reading in first. Handlers for modal windows
 * and queued answers must be in place before the click that needs them.
 */
#include "support/dialogfixture.h"
#include "support/meterdata.h"
#include "support/modal.h"
#include "support/textfit.h"

#include "metered/meterreadingscreen.h"
#include "metered/readingimport.h"
#include "platform/activationhook.h"
#include "support/workbooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tv;

class MeterReadingScreenTest : public QObject, test::DialogFixture<MeterReadingScreen, test::MeterData> {
    Q_OBJECT

    QComboBox* meters() { return get<QComboBox>("meter"); }
    // A complete entry for a resident's meter; the save then needs only "录入".
    void enter(const QString& code, const QString& meter, const QString& reading)
    {
        // The code goes in before the meter, and choosing the meter takes price and coefficient
        // from its item. A test that wants other values in those boxes has to set them after this
        // call.
        type("residentCode", code);
        choose("meter", meter);
        type("reading", reading);
        // The save refuses a blank remark, so an empty box is filled here. A remark still held by
        // smart fill is left alone, which lets those tests see whether it was kept.
        if (text("remark").isEmpty())
            box("remark")->setText("三月份");
    }
    // The answer is meant for the confirmation, which appears only once the checks have passed.
    // Tests that expect a refusal click "save" directly instead.
    void save(MessageBox::Button answer = MessageBox::Ok) { clickAnswering(*platform, "save", answer); }
    QStringList shown() const { return test::messageTexts(*platform); }
    // A failed QVERIFY or QCOMPARE returns from this helper only: the calling test is marked as
    // failed but runs on, so later failures in it may be mere consequences.
    void smartFillOn()
    {
        click("smartFill");
        QVERIFY(get("smartFillPanel")->isVisible());
        QCOMPARE(focused(), QString("rememberMeter"));
        click("smartFillOk");
        QVERIFY(!get("smartFillPanel")->isVisible());
    }

    // Opens the remark builder, lets `prepare` work in it and leaves it by `button`.
    void useRemarkBuilder(const char* button, std::function<void(QWidget*)> prepare = {})
    {
        // Shows that the handler really ran. Without it, a button that opens nothing would pass
        // unnoticed in the "cancel" cases, where the remark is expected to stay as it was.
        bool opened = false;
        // Capturing the locals by reference works because the builder opens and closes inside the
        // click below, while they are still alive.
        test::onNextModal([&, button](QWidget* builder) {
            opened = true;
            if (prepare)
                prepare(builder);
            test::Probe(builder).click(button);
        });
        click("remarkBuilder");
        QVERIFY(opened);
    }

private Q_SLOTS:
    void init()
    {
        // The order matters: the context is built on the tables' database, platform and ctx point
        // into that context and must be set again with it, and the day has to be fixed before the
        // screen opens because reading numbers contain it.
        tables = std::make_unique<test::MeterData>();
        context = std::make_unique<test::ScreenContext>(tables->db());
        platform = &context->platform;
        platform->setToday(test::kToday);
        ctx = &context->ctx;
        open();
    }
    void cleanup() { closeAll(); }

    void opensOnTheLoginCommunitysMeters()
    {
        QCOMPARE(screen->windowTitle(), QString("抄表"));
        QCOMPARE(text("community"), QString("01"));
        QCOMPARE(meters()->count(), 2);
        QCOMPARE(meters()->itemText(0), QString("水表"));
        QCOMPARE(meters()->itemText(1), QString("电表"));
        // Two meters are offered but none is chosen in advance, so there is no item yet to take a
        // price from and the price stays 0.
        QCOMPARE(meters()->currentIndex(), -1);
        QCOMPARE(text("price"), QString("0"));
        QCOMPARE(text("remark"), QString());
        QCOMPARE(text("readingNumber"), QString());
        QVERIFY(get("infoPanel")->isVisible());
        QVERIFY(!get("smartFillPanel")->isVisible());
        for (const char* l : {"lastBase", "thisReading", "usage", "amount", "lastDate"})
            QCOMPARE(text(l), QString("0"));
        // Focus may settle only after some events have run, so this comparison is retried until it
        // holds or times out.
        QTRY_COMPARE(focused(), QString("residentCode"));
        QVERIFY(platform->messages().empty());
    }

    void aCommunityWithoutMetersSaysSoAndLeavingTheBoxRebuildsTheList()
    {
        // The login's community is taken when the screen opens. The screen from init therefore has
        // to go first, and a new one is opened after the change.
        screen.reset();
        ctx->login.xqh = "03";
        open();
        QCOMPARE(platform->lastMessage().text,
                 QString("系统检测到03号小区没有非固定类收费项目,请选择其它小区或为该小区添加收费项目后再执行此操作?"));
        QCOMPARE(meters()->currentText(), QString("该小区无仪表"));
        type("community", "2");
        // Clicking another box is what leaves the community box; only then is "2" padded to "02"
        // and the list rebuilt with that community's single meter.
        click("residentCode");
        QCOMPARE(text("community"), QString("02"));
        QCOMPARE(meters()->count(), 1);
        QCOMPARE(meters()->itemText(0), QString("电表"));
    }

    void typingTheCodeSplitsItAndFindsTheResident()
    {
        // Two digits go to the building, two to the unit and the rest to the room, so after four
        // digits the room is still empty.
        type("residentCode", "0101");
        QCOMPARE(text("building"), QString("01"));
        QCOMPARE(text("unit"), QString("01"));
        QCOMPARE(text("room"), QString());
        // These keys are added to the "0101" already there. The resident is found as soon as the
        // code is complete, without leaving the box.
        QTest::keyClicks(box("residentCode"), "101");
        QCOMPARE(text("room"), QString("101"));
        QCOMPARE(text("name"), QString("张三"));

        // Nobody lives in room 999. The refusal empties the address, name and number along with
        // the code, so nothing of 张三 remains beside a code that failed.
        type("residentCode", "0101999");
        QCOMPARE(platform->lastMessage(), MessageBox{"编号错误!请重新输入!"});
        for (const char* b : {"residentCode", "name", "building", "unit", "room", "readingNumber"})
            QCOMPARE(text(b), QString());
        QCOMPARE(focused(), QString("residentCode"));
    }

    void leavingAnAddressBoxPadsAndRecomposesTheCode()
    {
        // Building and unit are padded to two digits and joined with the room: "1", "2", "101"
        // become 01 + 02 + 101 = 0102101. The click on the reading box is needed to leave the room
        // box.
        type("building", "1");
        type("unit", "2");
        type("room", "101");
        click("reading");
        QCOMPARE(text("building"), QString("01"));
        QCOMPARE(text("unit"), QString("02"));
        QCOMPARE(text("residentCode"), QString("0102101"));
        QCOMPARE(text("name"), QString("王五"));
    }

    void choosingAMeterTakesItsItemAndShowsTheBase()
    {
        // The number of this base is made of community and resident 010101101, the day 20260201,
        // 0003 for this meter and a counter, 104. The next number keeps the resident and the 0003,
        // takes today's 20260315 and counts on to 105.
        tables->putReading("010101101", "电表", "9990", true, "010101101202602010003104");
        type("residentCode", "0101101");
        choose("meter", "电表");
        QCOMPARE(text("share"), QString("1.50"));
        QCOMPARE(text("price"), QString("0.60"));
        // Choosing the meter also puts its capacity into the login data; a reading below the base
        // is worked out with it.
        QCOMPARE(ctx->login.rl, Decimal::integer(10000));
        QCOMPARE(text("readingNumber"), QString("010101101202603150003105"));
        type("reading", "15");
        // 10000 - 9990 + 15 = 25; (25 + 1.5) × 0.60 = 15.90
        QCOMPARE(text("lastBase"), QString("9990"));
        QCOMPARE(text("thisReading"), QString("15"));
        QCOMPARE(text("usage"), QString("25"));
        // The info panel shows whole numbers, so 15.90 appears as 16.
        QCOMPARE(text("amount"), QString("16"));
        QCOMPARE(text("lastDate"), QString("2026.02.01"));

        // Only 电表 was given a reading. Switching to 水表 must not leave the other meter's base,
        // usage or date on show.
        choose("meter", "水表");
        QCOMPARE(text("lastBase"), QString("无记录"));
        QCOMPARE(text("usage"), QString("0"));
        QCOMPARE(text("amount"), QString("0"));
        QCOMPARE(text("lastDate"), QString("无记录"));
    }

    void firstReadingThenABillThroughTheScreen()
    {
        // With no earlier reading there is no usage to charge: the save asks the first-reading
        // question and writes one row to "new" and none to "sfd".
        enter("0101101", "水表", "120");
        save();
        QCOMPARE(platform->messages().at(0),
                 (MessageBox{"这是该住户的第一次抄水表数据,本次录入数据将做为底数,确定录入吗?", "录入确认",
                             MessageBox::Icon::Warning, MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok}));
        QCOMPARE(platform->lastMessage(), MessageBox{"底数录入成功!"});
        QCOMPARE(tables->onDiskRows("new").size(), std::size_t(1));
        QCOMPARE(tables->onDiskRows("sfd").size(), std::size_t(0));
        // Without smart fill everything is emptied and the focus is in the code box.
        QCOMPARE(text("residentCode"), QString());
        QCOMPARE(meters()->currentIndex(), -1);
        QCOMPARE(text("remark"), QString());
        QCOMPARE(text("reading"), QString("0"));
        QCOMPARE(focused(), QString("residentCode"));

        platform->clearMessages();
        // The 120 saved above is now the base, so this save asks the ordinary question and writes
        // a bill. The first reading's counter was 100, which makes this one 101.
        enter("0101101", "水表", "135");
        QCOMPARE(text("readingNumber"), QString("010101101202603150001101"));
        save();
        QCOMPARE(platform->messages().at(0).text, QString("将要录入水表数据,确定录入吗?"));
        QCOMPARE(platform->lastMessage(), MessageBox{"录入成功!"});
        const std::vector<Row> bills = tables->onDiskRows("sfd");
        QCOMPARE(bills.size(), std::size_t(1));
        // The bill's first field is the number that the screen showed before the save.
        QCOMPARE(std::get<QString>(bills[0][0]), QString("010101101202603150001101"));
    }

    void cancelledConfirmationChangesNothing()
    {
        enter("0101101", "水表", "120");
        save(MessageBox::Cancel);
        // One message means that only the question came up, with no success message after it.
        QCOMPARE(platform->messages().size(), std::size_t(1));
        QCOMPARE(tables->onDiskRows("new").size(), std::size_t(0));
        QCOMPARE(text("residentCode"), QString("0101101"));
        QCOMPARE(meters()->currentText(), QString("水表"));
        QCOMPARE(text("reading"), QString("120"));
    }

    void permissionComesFirst()
    {
        // The boxes are still empty and would be refused themselves, so a single message about
        // permission shows that this check runs before the others.
        ctx->login.cbdj = false;
        click("save");
        QCOMPARE(shown(), QStringList{"权限不足,请与管理员联系!"});
    }

    void aRefusalNamesItsBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "name"
                              << ""
                              << "住户姓名,请重新输入!";
        QTest::newRow("share") << "share"
                               << "-1"
                               << "分摊系数有误,请重新输入!";
        QTest::newRow("negative reading") << "reading"
                                          << "-1"
                                          << "仪表数值有误,请重新输入!";
        QTest::newRow("price") << "price"
                               << "0"
                               << "金额单价不能为零,请重新输入!";
        QTest::newRow("negative price") << "price"
                                        << "-0.01"
                                        << "金额单价不能为负数,请重新输入!";
        // A lone blank counts as an empty remark.
        QTest::newRow("remark") << "remark"
                                << " "
                                << "备注不能为空,请重新输入!";
    }
    void aRefusalNamesItsBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // A base reading, so that a save that gets through writes a bill.
        tables->putReading("010101101", "水表", "100", true, "010101101202602010001100");
        enter("0101101", "水表", "120");
        // The local variable "box" hides the fixture's function of that name, hence "this->". The
        // text is set after enter because choosing the meter would overwrite price and
        // coefficient.
        this->box(box)->setText(value);
        click("save");
        QCOMPARE(shown(), QStringList{message});
        QCOMPARE(focused(), box);
        // The one row in "new" is the base put in above; the refused save has added nothing.
        QCOMPARE(tables->onDiskRows("new").size(), std::size_t(1));
        QCOMPARE(tables->onDiskRows("sfd").size(), std::size_t(0));
    }

    // A reading left at 0 under a base runs the meter over: the confirmation says so, with the
    // usage and the amount, before its own question; Cancel writes nothing.
    void aRunOverIsToldBeforeItIsConfirmed()
    {
        // With a capacity of 10000 the usage is 10000 - 9990 + 0 = 10, and at a price of 2.50 with
        // no share added that makes 25.
        tables->putReading("010101101", "水表", "9990", true, "010101101202602010001100");
        enter("0101101", "水表", "0");
        save(MessageBox::Cancel);
        QCOMPARE(platform->messages().size(), std::size_t(1));
        QCOMPARE(
            platform->lastMessage(),
            (MessageBox{"本次表数小于上次底数,按仪表走满一圈计算:用量10,金额25元。将要录入水表数据,确定录入吗?",
                        "录入确认", MessageBox::Icon::Warning, MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok}));
        QCOMPARE(tables->onDiskRows("new").size(), std::size_t(1));
        QCOMPARE(tables->onDiskRows("sfd").size(), std::size_t(0));
        QCOMPARE(text("reading"), QString("0"));
    }

    // The whole reading by keyboard: Enter moves on from the code box to the meter list, and from
    // the meter list, past the coefficient and the price (not in the Tab order), to the reading.
    void enterOnTheMeterListMovesOnToTheReading()
    {
        click("residentCode");
        QTest::keyClicks(box("residentCode"), "0101101");
        // The key goes to whichever widget holds the focus, as it would from a real keyboard, so
        // the test also depends on the focus still being in the code box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), QString("meter"));
        // Nothing is chosen yet, so one step down lands on the first meter, 水表, and its price must
        // appear just as it does after a choice by mouse.
        QTest::keyClick(meters(), Qt::Key_Down);
        QCOMPARE(meters()->currentText(), QString("水表"));
        QCOMPARE(text("price"), QString("2.50"));
        QTest::keyClick(meters(), Qt::Key_Return);
        QCOMPARE(focused(), QString("reading"));
        QVERIFY(platform->messages().empty());
        // With the coefficient in the Tab order, Enter stops there first.
        click("share");
        click("meter");
        // Key_Enter is the keypad's key and Key_Return the main one; both have to move on from the
        // list.
        QTest::keyClick(meters(), Qt::Key_Enter);
        QCOMPARE(focused(), QString("share"));
    }

    // The number boxes show the largest values they take whole (sign included, so that a typed
    // minus is seen before it is refused), the info panel the largest whole numbers it works
    // out, and the window fits 1024x768.
    void theNumbersShowWhole()
    {
        // Expects an empty list of boxes whose sample text is cut off; a failure prints the names
        // found.
        QCOMPARE(
            test::cutBoxes(screen.get(), {{"share", "-99999.99"}, {"price", "-99999.99"}, {"reading", "-9999999.99"}}),
            QStringList());
        for (const char* name : {"lastBase", "thisReading", "usage", "amount"}) {
            auto* value = get<QLabel>(name);
            // The sample has thirteen digits and a sign. The largest amount reached in the next
            // test, 1009999897000, has thirteen digits as well.
            QVERIFY2(value->width() >= value->fontMetrics().horizontalAdvance(QStringLiteral("-9999999999999")), name);
        }
        QVERIFY(test::fitsSmallScreen(screen.get()));
    }

    // Long texts and big numbers typed into the boxes, and the panels switched, leave the
    // window's size as it opened.
    void theWindowKeepsItsSizeWhileTyping()
    {
        tables->putReading("010101101", "电表", "0", true, "010101101202602010003100");
        // Pending layout work has to finish before the opening size is taken, otherwise a late
        // layout would look like a change caused by typing. sizeNow does the same before it
        // compares.
        QApplication::processEvents();
        const QSize opened = screen->size();
        type("residentCode", "0101101");
        choose("meter", "电表");
        const auto sizeNow = [&] {
            QApplication::processEvents();
            return screen->size();
        };
        type("price", "99999.99");
        type("share", "99999.99");
        type("reading", "9999999.99");
        QCOMPARE(sizeNow(), opened); // big numbers
        // The base is 0, so the usage is 9999999.99; (9999999.99 + 99999.99) × 99999.99 comes to
        // 1009999897000 in whole numbers.
        QCOMPARE(text("amount"), QString("1009999897000"));
        click("remark");
        box("remark")->insert(QString(200, QChar(u'水')));
        box("name")->setText(QString(60, QChar(u'张')));
        QCOMPARE(sizeNow(), opened); // long texts
        click("smartFill");
        QCOMPARE(sizeNow(), opened); // smart fill panel shown
        click("smartFill");
        click("info");
        QCOMPARE(sizeNow(), opened); // info panel hidden
        click("info");
        // Another community's meters, one with a long name.
        tables->putItems({{"0005", "02", "非固定类", "二号楼地下室冷水总表", "水费", "2.50", "0.00", "10000"}});
        // The new item has to be in the tables before the community box is left, since leaving it
        // rebuilds the list. The count of 2 below confirms that the long name is really in it.
        type("community", "02");
        click("residentCode");
        QCOMPARE(meters()->count(), 2);
        QCOMPARE(sizeNow(), opened); // another community's meters
    }

    void aHandChangedCommunityCannotSaveUnderAnotherResident()
    {
        enter("0101101", "水表", "120");
        // The list still shows the meters of 01 while the box says 02. 水表 is not among the items
        // of 02, so the save refuses the meter instead of writing a reading there.
        box("community")->setText("02"); // by hand, without leaving the box
        click("save");
        QCOMPARE(shown(), QStringList{"仪表名称有误,请重新输入!"});
        QCOMPARE(focused(), QString("meter"));

        // The community left, so the meters follow it: the number now names another resident,
        // whose name the boxes do not hold, and nothing is written.
        type("community", "02");
        // Leaving the community box brings in the meters of 02. Code 0101101 belongs to 赵六 there,
        // while the name box still holds 张三 from 01, and that mismatch is what the save refuses.
        click("reading");
        choose("meter", "电表");
        type("reading", "120");
        platform->clearMessages();
        click("save");
        QCOMPARE(shown(), QStringList{"住户姓名与住户编号不符,请重新输入住户编号!"});
        QCOMPARE(focused(), QString("residentCode"));
        QCOMPARE(tables->onDiskRows("new").size(), std::size_t(0));
    }

    // The walk goes by building, unit and room across communities: 020101101 stands between
    // 010101101 and 010101102, so an ascending step from 0101101 crosses into 02. At the end of
    // the walk, or with own input, the code stays empty and the focus returns to its box.
    void smartFillWalksOnAndFollowsTheCommunity_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("meter");
        QTest::addColumn<QString>("nextCommunity");
        QTest::addColumn<QString>("nextCode");
        QTest::addColumn<QString>("nextMeter");
        QTest::addColumn<QString>("focus");
        // unit 01: 010101101, 020101101, 010101102; unit 02: 010102101
        QTest::newRow("ascending, same meter in 02") << "ascending"
                                                     << "0101101"
                                                     << "电表"
                                                     << "02"
                                                     << "0101101"
                                                     << "电表"
                                                     << "reading";
        QTest::newRow("ascending, 02 has no such meter") << "ascending"
                                                         << "0101101"
                                                         << "水表"
                                                         << "02"
                                                         << "0101101"
                                                         << ""
                                                         << "meter";
        QTest::newRow("ascending, within 01") << "ascending"
                                              << "0101102"
                                              << "水表"
                                              << "01"
                                              << "0102101"
                                              << "水表"
                                              << "reading";
        QTest::newRow("ascending, the last") << "ascending"
                                             << "0102101"
                                             << "水表"
                                             << "01"
                                             << ""
                                             << "水表"
                                             << "residentCode";
        QTest::newRow("descending") << "descending"
                                    << "0102101"
                                    << "水表"
                                    << "01"
                                    << "0101102"
                                    << "水表"
                                    << "reading";
        QTest::newRow("own input") << "ownInput"
                                   << "0101101"
                                   << "水表"
                                   << "01"
                                   << ""
                                   << "水表"
                                   << "residentCode";
    }
    void smartFillWalksOnAndFollowsTheCommunity()
    {
        QFETCH(QString, order);
        QFETCH(QString, code);
        QFETCH(QString, meter);
        QFETCH(QString, nextCommunity);
        QFETCH(QString, nextCode);
        QFETCH(QString, nextMeter);
        QFETCH(QString, focus);
        smartFillOn();
        // The order column holds the name of the button itself, so a new row needs an existing
        // button name there.
        click(order.toLatin1());
        enter(code, meter, "120");
        save();
        QCOMPARE(platform->lastMessage().text, QString("底数录入成功!"));
        QCOMPARE(text("community"), nextCommunity);
        QCOMPARE(text("residentCode"), nextCode);
        // With nothing chosen the meter is taken as empty, whatever text the list shows, to match
        // the blank nextMeter of the row for a community without that meter.
        QCOMPARE(meters()->currentIndex() < 0 ? QString() : meters()->currentText(), nextMeter);
        QCOMPARE(text("remark"), QString("三月份"));
        QCOMPARE(text("reading"), QString("0"));
        QCOMPARE(focused(), focus);
        if (nextCommunity == "02") {
            // 02's meter is read again with its capacity; without one the capacity stays 01's.
            QCOMPARE(text("price"), QString(nextMeter.isEmpty() ? "2.50" : "0.55"));
            QCOMPARE(ctx->login.rl, Decimal::integer(nextMeter.isEmpty() ? 10000 : 99999));
        }
    }

    // Remembered boxes take focus by click only, so Tab and Enter pass over them; StrongFocus
    // keeps the price, which is switched off here, reachable by Tab.
    void rememberedBoxesLeaveTheTabOrder()
    {
        smartFillOn();
        click("rememberPrice"); // off
        enter("0101102", "水表", "120");
        save();
        QCOMPARE(get("meter")->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(get("share")->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(get("remark")->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(get("price")->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(text("share"), QString("0.00")); // the next resident's item gives it again
        QCOMPARE(text("price"), QString("0"));    // and what is not remembered is set back after
    }

    void theReadingNumberIsEditedOnlyWhenAllowed()
    {
        enter("0101101", "水表", "120");
        click("readingNumber");
        QCOMPARE(platform->lastMessage().text, QString("你确定要改变这个值吗?,请先在智能填写中进行设置!"));
        // Clicking the locked number does not leave the focus in it; after the message it goes on
        // to the save button.
        QCOMPARE(focused(), QString("save"));

        click("smartFill");
        // The answer is queued before the click because the question is asked inside it. Cancel
        // has to leave both the tick and the read-only state as they were.
        platform->queueAnswer(MessageBox::Cancel);
        click("editableNumber");
        QCOMPARE(platform->lastMessage().text, QString("建议不要设置,否则可能导致数据错误!真的要设置吗?"));
        QVERIFY(!get<QCheckBox>("editableNumber")->isChecked());
        QVERIFY(box("readingNumber")->isReadOnly());
        platform->queueAnswer(MessageBox::Ok);
        click("editableNumber");
        QVERIFY(get<QCheckBox>("editableNumber")->isChecked());
        QVERIFY(!box("readingNumber")->isReadOnly());

        // A hand-made number that exists already is refused.
        tables->putBill("010101101202603150001555");
        box("readingNumber")->setText("010101101202603150001555");
        click("save");
        QCOMPARE(platform->lastMessage().text, QString("抄表编号已存在或有误,请重新输入!"));
        QCOMPARE(focused(), QString("readingNumber"));
    }

    // The remark box takes the builder's text on "确定" only (an empty text too); a remark typed
    // by hand stays through the builder's "取消" and any other return to the screen.
    void theRemarkBuilderHandsItsTextBack()
    {
        type("residentCode", "0101101");
        choose("meter", "水表");
        // March is already chosen when the builder opens, taken from the fixed day, so clicking
        // month4 adds April instead of replacing March.
        useRemarkBuilder("ok", [](QWidget* builder) { test::Probe(builder).click("month4"); });
        QCOMPARE(text("remark"), QString("2026年三月、四月份水费"));
        useRemarkBuilder("cancel");
        QCOMPARE(text("remark"), QString("2026年三月、四月份水费"));

        box("remark")->setText("手写备注");
        useRemarkBuilder("cancel");
        QCOMPARE(text("remark"), QString("手写备注"));
        // Fires the screen's activation hook directly, to show that a return to the screen does
        // not bring back the builder's earlier text.
        get<ActivationHook>()->fire();
        QCOMPARE(text("remark"), QString("手写备注"));
        // An empty text confirmed with "ok" still replaces the remark, so the screen has to go by
        // the button pressed and not by whether the text is empty.
        useRemarkBuilder("ok", [](QWidget* builder) { test::Probe(builder).box("preview")->clear(); });
        QCOMPARE(text("remark"), QString());
    }

    // The picked resident is taken on the picker's return only: a resident typed since stays
    // after the remark builder and after a return from another window.
    void aTypedResidentOutlastsThePickersLaterReturns()
    {
        test::onNextModal([](QWidget* picker) {
            const test::Probe p(picker);
            p.choose("communityChoice", "02河畔");
            p.choose("buildingChoice", "01栋");
            p.choose("unitChoice", "01单元");
            p.click("ok");
        });
        click("pickerButton");
        QCOMPARE(text("community"), QString("02"));
        QCOMPARE(text("residentCode"), QString("0101101"));
        QCOMPARE(text("name"), QString("赵六"));
        QCOMPARE(meters()->itemText(0), QString("电表")); // the list follows the community

        // Another resident is typed after the pick. If a later return applied the pick again, 赵六
        // of 02 would replace 李四 here.
        type("community", "01");
        type("residentCode", "0101102");
        QCOMPARE(text("name"), QString("李四"));
        test::onNextModal([](QWidget* builder) { test::Probe(builder).click("cancel"); });
        click("remarkBuilder");
        test::comeBackFromAnotherWindow(screen.get());
        QCOMPARE(text("community") + text("residentCode"), QString("010101102"));
        QCOMPARE(text("name"), QString("李四"));
    }

    // An import of the same readings writes what the screen's saves write, field for field:
    // a first reading, the next, one that went round the meter (ticked), another meter's first.
    void anImportWritesWhatTheScreenWrites()
    {
        // For 水表 100 is the base, 130.5 gives a usage of 30.5, and 20 runs over: 10000 - 130.5 +
        // 20 = 9889.5. The 电表 reading is a first one, so four readings make two bills.
        const std::pair<const char*, const char*> readings[] = {
            {"0101101", "100"}, {"0101101", "130.5"}, {"0101101", "20"}, {"0102101", "7"}};
        std::vector<QStringList> sheet{{"住户编号", "仪表名称", "本次表数", "备注"}};
        for (const auto& [code, value] : readings) {
            const QString meter = QString(code) == "0102101" ? "电表" : "水表";
            enter(code, meter, value);
            save();
            // The sheet needs the community in front of the code, while the screen already has 01
            // in its own box.
            sheet.push_back({"01" + QString(code), meter, value, "三月份"});
        }
        QCOMPARE(tables->onDiskRows("new").size(), size_t(4));
        QCOMPARE(tables->onDiskRows("sfd").size(), size_t(2));

        // A second set of tables, so that the import starts from the same state as the screen did
        // and does not find the readings just saved.
        test::MeterData imported;
        // The ticks go by data row, without the header: the third is the run-over, which is not
        // imported unless ticked. The same day is passed because it is part of the numbers being
        // compared.
        QCOMPARE(importReadings(imported.db(), test::sheetOf(sheet), test::kToday, {false, false, true, false}),
                 size_t(4));
        QVERIFY(imported.onDiskRows("new") == tables->onDiskRows("new"));
        QVERIFY(imported.onDiskRows("sfd") == tables->onDiskRows("sfd"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included after it.
QTEST_MAIN(MeterReadingScreenTest)
#include "meterreadingscreen_test.moc"
