/*
 * Drives the resident entry screen by mouse and keyboard and checks the focus order, the link
 * between the code and the address boxes, smart fill, the refusals and the community picker. Every
 * test begins with init, which builds new tables and opens the screen over them, and ends with
 * cleanup, which closes the windows. Messages are read from the test platform, the focus by the
 * name of the box, and saved rows from zhzl on disk.
 */
#include "support/dialogfixture.h"
#include "support/modal.h"
#include "support/textfit.h"

#include "masterdata/residententryscreen.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <functional>

using namespace tv;

// QObject has to be the first base class, since moc requires it with multiple inheritance.
class ResidentEntryScreenTest : public QObject, test::DialogFixture<ResidentEntryScreen, test::OfficeData> {
    Q_OBJECT

    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Setting the text sends no key events and moves no focus, so code, building, unit and room
    // are each given their own value here instead of relying on one to fill the others.
    void fill(const ResidentEntryForm& f)
    {
        const std::pair<const char*, QString> boxes[] = {
            {"community", f.community}, {"residentCode", f.code}, {"name", f.name},         {"area", f.area},
            {"telephone", f.telephone}, {"mobile", f.mobile},     {"building", f.building}, {"unit", f.unit},
            {"room", f.room},           {"employer", f.employer}};
        for (const auto& [name, value] : boxes)
            box(name)->setText(value);
    }
    // Accepts the panel with the values it opens with. QVERIFY leaves only the function it stands
    // in, so a failure here is recorded while the calling test runs on.
    void smartFillOn()
    {
        click("smartFill");
        QVERIFY(get("smartFillPanel")->isVisible());
        click("smartFillOk");
        QVERIFY(!get("smartFillPanel")->isVisible());
    }

private Q_SLOTS:
    void init()
    {
        // The order matters: the context is built on the database of the tables, the two pointers
        // lead into that context, and the screen is opened last, when all of them are set for this
        // test.
        tables = std::make_unique<test::OfficeData>();
        tables->putCommunities({{"01", "阳光", {}, {}, {}, {}, {}, {}}, {"02", "河畔", {}, {}, {}, {}, {}, {}}});
        context = std::make_unique<test::ScreenContext>(tables->db());
        platform = &context->platform;
        ctx = &context->ctx;
        open();
    }
    void cleanup() { closeAll(); }

    // The area box shows the largest area its field holds (9999.99) whole, and the window fits
    // 1024x768.
    void theAreaBoxShowsWhole()
    {
        // An empty list means that no box cuts its text off.
        QCOMPARE(test::cutBoxes(screen.get(), {{"area", "9999.99"}}), QStringList());
        QVERIFY(test::fitsSmallScreen(screen.get()));
    }

    void opensWithTheCurrentCommunity()
    {
        QCOMPARE(text("community"), QString("01"));
        QCOMPARE(text("communityPrefix"), QString("01"));
        // The area starts as 0, not empty; the entry checks refuse that value, so the operator
        // still has to fill it in.
        QCOMPARE(text("area"), QString("0"));
        QCOMPARE(text("residentCode"), QString());
        QVERIFY(!get("smartFillPanel")->isVisible());
        QVERIFY(!ticked("smartFill"));
    }

    void tabAndEnterVisitTheBoxesOfTheMoment()
    {
        click("residentCode");
        // Presses the keys one after another from wherever the focus is and stops at the first
        // wrong box. The empty string means the whole path was right; otherwise the comparison
        // shows which box had the focus and which was expected.
        const auto path = [&](std::initializer_list<std::pair<Qt::Key, const char*>> steps) {
            for (const auto& [key, expected] : steps) {
                press(key);
                if (focused() != QLatin1String(expected))
                    return QStringLiteral("%1 instead of %2").arg(focused(), QLatin1String(expected));
            }
            return QString();
        };
        // The address boxes are outside the tab order at first; Enter moves on like Tab, and
        // from the employer to "录入", which it does not press.
        QCOMPARE(path({{Qt::Key_Return, "name"},
                       {Qt::Key_Tab, "area"},
                       {Qt::Key_Return, "telephone"},
                       {Qt::Key_Tab, "mobile"},
                       {Qt::Key_Return, "employer"},
                       {Qt::Key_Return, "save"}}),
                 QString());
        // The last Return only moved the focus to the save button. Had it pressed the button, the
        // incomplete form would have brought up a refusal.
        QVERIFY(platform->messages().empty());
        // Entering the community box brings the address boxes in.
        click("community");
        // The room is followed directly by the area, with neither the code nor the name in
        // between.
        QCOMPARE(path({{Qt::Key_Tab, "pickerButton"},
                       {Qt::Key_Tab, "building"},
                       {Qt::Key_Return, "unit"},
                       {Qt::Key_Tab, "room"},
                       {Qt::Key_Tab, "area"}}),
                 QString());
        // Leaving the room took unit and room out again; community and building stay in.
        click("name");
        // Before the community was entered, Tab led from the name to the area; now it reaches the
        // community first.
        QCOMPARE(path({{Qt::Key_Tab, "community"}, {Qt::Key_Tab, "pickerButton"}, {Qt::Key_Tab, "building"}}),
                 QString());
    }

    void codeAndAddressBoxesFollowEachOther()
    {
        // The code is split as two digits for the building, two for the unit and the rest for the
        // room. From 01020 the single digit left over does not go into the room box.
        type("residentCode", "01020");
        QCOMPARE(QStringList({text("building"), text("unit"), text("room")}), QStringList({"01", "02", ""}));

        // Leaving the box pads 3 to 03, and the code is rebuilt from the address boxes: 03, 02 and
        // a room that is still empty give 0302.
        type("building", "3");
        press(Qt::Key_Tab);
        QCOMPARE(text("building"), QString("03"));
        QCOMPARE(text("residentCode"), QString("0302"));

        type("unit", "1");
        QCOMPARE(text("unit"), QString("1")); // no padding while typing …
        QTest::keyClicks(box("unit"), "2");
        QCOMPARE(text("unit"), QString("12")); // … so two digits can be typed
        type("room", "305");
        press(Qt::Key_Tab);
        // Building 03, unit 12 and room 305 joined.
        QCOMPARE(text("residentCode"), QString("0312305"));

        // The community is padded in the same way and copied to the prefix in front of the code.
        type("community", "2");
        press(Qt::Key_Tab);
        QCOMPARE(text("community"), QString("02"));
        QCOMPARE(text("communityPrefix"), QString("02"));

        // The copy works in the other direction too. Leaving the prefix sends the focus to the
        // code, even though the click was on the name.
        type("communityPrefix", "1");
        click("name");
        QCOMPARE(text("communityPrefix"), QString("01"));
        QCOMPARE(text("community"), QString("01"));
        QCOMPARE(focused(), QString("residentCode"));
    }

    void smartFillProposesTheNextAddressAndCarriesOver()
    {
        click("smartFill");
        QVERIFY(get("smartFillPanel")->isVisible());
        QCOMPARE(focused(), QString("buildingCount"));
        click("name"); // the panel hides when it loses the focus
        QVERIFY(!get("smartFillPanel")->isVisible());
        // The box is still ticked although the panel has hidden itself, so the first click takes
        // the tick away and the second sets it and shows the panel again.
        click("smartFill");
        click("smartFill");
        QVERIFY(get("smartFillPanel")->isVisible());
        click("smartFillOk");
        QVERIFY(!get("smartFillPanel")->isVisible());
        QCOMPARE(focused(), QString("residentCode"));

        type("residentCode", "0101602");
        fill({"01", text("residentCode"), "张三", "85.5", "", "13900000000", "01", "01", "602", "某公司"});
        click("save");
        QCOMPARE(platform->lastMessage(), MessageBox{"录入成功!"});
        QCOMPARE(tables->onDisk("zhzl", u"住户编号"), QStringList({"010101602"}));
        QCOMPARE(tables->onDisk("zhzl", u"手机"), QStringList({"13900000000"}));

        // After room 602 of unit 01 the proposal moves on to room 101 of unit 02, which makes the
        // code 0102101. The area and the community are kept, while name, mobile and employer are
        // emptied.
        const QStringList boxes{text("residentCode"), text("building"), text("unit"),
                                text("room"),         text("name"),     text("area"),
                                text("mobile"),       text("employer"), text("community")};
        QCOMPARE(boxes, QStringList({"0102101", "01", "02", "101", "", "85.5", "", "", "01"}));
        // Red marks a code that was proposed and not typed; without smart fill it does not appear.
        QVERIFY(box("residentCode")->styleSheet().contains("red"));
        QCOMPARE(focused(), QString("name"));

        // The carried-over area leaves the tab order once it has been visited.
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QString("area"));
        // Only the name and a telephone are still needed: the proposed address and the kept area
        // already pass the checks.
        box("name")->setText("李四");
        box("mobile")->setText("13900000001");
        click("save");
        QCOMPARE(tables->onDisk("zhzl", u"住户编号"), QStringList({"010101602", "010102101"}));
        QCOMPARE(focused(), QString("name"));
        // The area stays out of the tab order after this second save as well, so Tab now goes from
        // the name straight to the telephone.
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QString("telephone"));
    }

    void theLastAddressOfTheBlockIsProposedAgainAndRefused()
    {
        smartFillOn();
        // With the values the panel opens with, unit 02 and room 602 are the end of the block, so
        // there is no next address to move on to.
        fill({"01", "0502602", "张三", "60", "", "13900000000", "05", "02", "602", ""});
        click("save");
        QCOMPARE(text("residentCode"), QString("0502602"));
        box("name")->setText("李四");
        box("mobile")->setText("13900000001");
        click("save");
        // The code proposed again leads to the number 010502602, which the first save has just
        // stored.
        QCOMPARE(platform->lastMessage(), MessageBox{"用户编号已存在,请重新输入！"});
        QCOMPARE(focused(), QString("residentCode"));
        QCOMPARE(tables->onDisk("zhzl", u"姓名"), QStringList({"张三"}));
    }

    void withoutSmartFillTheBoxesEmptyButTheCommunity()
    {
        // Community 02 differs from the current community 01, so the check below shows that the
        // box keeps what was entered and does not fall back.
        fill({"02", "0101101", "张三", "60", "0571-1234567", "", "01", "01", "101", "某公司"});
        click("save");
        QCOMPARE(platform->lastMessage(), MessageBox{"录入成功!"});
        QCOMPARE(tables->onDisk("zhzl", u"联系电话"), QStringList({"05711234567"}));
        const QStringList boxes{text("residentCode"), text("name"),     text("area"),
                                text("telephone"),    text("building"), text("unit"),
                                text("room"),         text("employer"), text("community")};
        // The area returns to its starting value 0; the other emptied boxes become blank.
        QCOMPARE(boxes, QStringList({"", "", "0", "", "", "", "", "", "02"}));
        QVERIFY(!box("residentCode")->styleSheet().contains("red"));
        QCOMPARE(focused(), QString("residentCode"));
    }

    void refusalsShowTheirMessageFocusTheBoxAndWriteNothing_data()
    {
        // An empty box name changes nothing in the form, an empty message expects silence, and an
        // empty focus leaves the focus unchecked.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("permitted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no permission") << ""
                                       << "" << false << "权限不足,请与管理员联系!"
                                       << "";
        QTest::newRow("empty community") << "community"
                                         << "" << true << "小区号不能为空!"
                                         << "community";
        QTest::newRow("no such community") << "community"
                                           << "07" << true << "小区号不存在,请重新输入!"
                                           << "community";
        QTest::newRow("empty name") << "name"
                                    << "" << true << "住户姓名,请重新输入!"
                                    << "name";
        // The telephone is empty already in the form used here, so clearing the mobile leaves no
        // number at all, and the focus goes to the telephone as the first of the two.
        QTest::newRow("no telephone") << "mobile"
                                      << "" << true << "联系电话有误,至少输入一部电话!"
                                      << "telephone";
        QTest::newRow("room of two") << "room"
                                     << "10" << true << "房号格式不对,应为三位!"
                                     << "room";
        // 01011 does not equal building 01, unit 01 and room 101 joined; the save stops without
        // telling the operator anything.
        QTest::newRow("code is not the address") << "residentCode"
                                                 << "01011" << true << ""
                                                 << "";
    }
    void refusalsShowTheirMessageFocusTheBoxAndWriteNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(bool, permitted);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The permission is set when the screen is already open, so it has to be looked at when
        // saving.
        ctx->login.zhz = permitted;
        // The form would be saved as it stands; each data row then spoils one box, or only the
        // permission, so that nothing else can cause the refusal.
        fill({"01", "0101101", "张三", "60", "", "13900000000", "01", "01", "101", ""});
        // The fetched column hides the helper of the same name, hence the explicit this.
        if (!box.isEmpty())
            this->box(box)->setText(value);
        click("save");
        if (message.isEmpty())
            QVERIFY(platform->messages().empty()); // the silent stop
        else
            QCOMPARE(platform->lastMessage(), MessageBox{message});
        if (!focus.isEmpty())
            QCOMPARE(focused(), focus);
        // init stores no residents, so an empty list proves that nothing was written.
        QCOMPARE(tables->onDisk("zhzl", u"住户编号"), QStringList());
    }

    void theCommunityPickerFillsTheCommunityBox()
    {
        // The action must be registered before the click, because the click does not return until
        // the modal picker is closed.
        const auto pick = [&](std::function<void(QWidget*)> inPicker) {
            test::onNextModal(std::move(inPicker));
            click("pickerButton");
        };
        // The returned function keeps only the pointer, so the button name has to be a string
        // literal, which outlives the call.
        const auto pressIn = [](const char* button) {
            return [button](QWidget* picker) { test::Probe(picker).click(button); };
        };
        box("community")->setText("09");
        pick(pressIn("cancelButton")); // nothing picked yet: the current community comes back
        QCOMPARE(text("community"), QString("01"));

        // Row 1, counted from zero, is community 02.
        pick([&](QWidget* picker) {
            test::Probe(picker).selectRow({}, 1);
            pressIn("okButton")(picker);
        });
        QCOMPARE(text("community"), QString("02"));
        QCOMPARE(text("communityPrefix"), QString("02"));

        // Only the picker's return hands its choice over: a community typed since stays when
        // the operator comes back from another window.
        box("community")->setText("03");
        test::comeBackFromAnotherWindow(screen.get());
        QCOMPARE(text("community"), QString("03"));

        // Cancelling replaces the typed 03 with 02, the result of the last completed pick, and no
        // longer with the current community 01.
        pick(pressIn("cancelButton")); // the last pick comes back
        QCOMPARE(text("community"), QString("02"));
    }
};

// The test class is defined in a source file and not in a header, so the moc output for its
// Q_OBJECT has to be included here, after the class.
QTEST_MAIN(ResidentEntryScreenTest)
#include "residententryscreen_test.moc"
