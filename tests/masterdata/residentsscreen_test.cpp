// Resident management: scopes, the search that finds nothing, renumbering, the number and its
// parts moving together, the room rule, the community picker in edit and add, add and its
// duplicate, the flags that guard the buttons.
#include "support/exportflow.h"
#include "support/modal.h"
#include "support/openedscreen.h"
#include "support/textfit.h"

#include "masterdata/residentsscreen.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace tv;
using namespace Qt::StringLiterals;
using test::OfficeData;

namespace {

void putOffice(OfficeData& data)
{
    // Two communities, because the scope, search and picker tests need residents both inside and
    // outside the current one, which is 01 when the screen opens.
    data.putCommunities(
        {{u"01"_s, u"阳光花园"_s, {}, {}, {}, {}, {}, {}}, {u"02"_s, u"月亮湾"_s, {}, {}, {}, {}, {}, {}}});
    // A resident number has nine digits: community 2, building 2, unit 2, room 3, so 010201101 is
    // community 01, building 02, unit 01, room 101. 020101101 goes in third, ahead of 010201101,
    // so that the stored order differs from the sorted order of the list. Tests that read the disk
    // expect the stored order, with 张三 at index 0.
    data.putResidents({OfficeData::resident(u"010101101"_s, u"张三"_s, u"0571-1234567"_s),
                       OfficeData::resident(u"010101102"_s, u"李四"_s), OfficeData::resident(u"020101101"_s, u"王五"_s),
                       OfficeData::resident(u"010201101"_s, u"张六"_s)});
}

// The screen opened on the office above. Each object has its own data, so what one test or data
// row saves does not reach the next.
struct Opened : test::OpenedScreen<ResidentsScreen> {
    Opened()
    {
        // Comes before open(), so that the list has its residents and a current row when the test
        // begins.
        putOffice(data);
        open();
    }

    // Types into a box as the operator does, then leaves it with Tab.
    void type(const char* name, const QString& text, bool leave = true) const
    {
        QLineEdit* b = box(name);
        // The box must have the focus first: only then is the Tab below a real leaving, which is
        // when a short room is refused and a unit padded. Without selectAll the keys would join
        // the old text instead of replacing it.
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, text);
        if (leave)
            QTest::keyClick(b, Qt::Key_Tab);
    }
    QString lastMessage() const { return s.platform.lastMessage().text; }
};

// A desktop whose message boxes stay up, modal and active, until they are closed, as a clerk's
// do until he presses OK: what the mouse does meanwhile never reaches the screen, and a button
// pressed when a box comes up loses its press. Each box answers its default button at once.
class LingeringBoxes : public FakePlatform {
public:
    // Puts up a real box without waiting for it, then leaves the recording and the answer to
    // FakePlatform. The caller therefore goes on with its answer while the box is still on the
    // desktop.
    MessageBox::Button message(QWidget* parent, const MessageBox& box) override
    {
        auto* shown = new QMessageBox(QMessageBox::NoIcon, box.title, box.text, QMessageBox::Ok, parent);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        // Set before show(), since Qt does not apply a change of modality to a window that is
        // already visible.
        shown->setWindowModality(Qt::ApplicationModal);
        shown->show();
        // Makes the box the active window, which takes the keyboard focus from the screen as a
        // real message box would.
        QApplication::setActiveWindow(shown);
        return FakePlatform::message(parent, box);
    }
    static void closeAll()
    {
        // Closing a box hides it, and the next one then becomes the active modal widget, so the
        // loop ends when none is left.
        while (QWidget* box = QApplication::activeModalWidget())
            box->close();
    }
};

// Clicks a button with the mouse as the window system delivers it: press and release through
// the button's window, where a modal box blocks them.
void mouseClick(QWidget* button)
{
    QWidget* window = button->window();
    // The QWindow overload goes through Qt's window system events, where modality is checked; the
    // QWidget overload would send the events straight to the button. The position is therefore in
    // window coordinates, and the window must have been shown, because windowHandle() is null
    // before that.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
}

} // namespace

// Qt Test runs each private slot as a test. One with a partner ending in _data runs once for each
// row the partner adds, and fetches its columns by name with QFETCH, so column names and variable
// names must agree. The screen is built inside the test body, so each row starts from a fresh one.
class ResidentsScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 建筑面积 and 手机 take typing in edit and add mode, and look it.
    void theLookFollowsWhatABoxTakes_data() { test::editAndAddModes(); }
    void theLookFollowsWhatABoxTakes()
    {
        QFETCH(QString, button);
        Opened o;
        QVERIFY(test::looksReadOnly(o.box("areaBox")));
        QVERIFY(test::looksReadOnly(o.box("mobileBox")));
        o.click(button);
        QVERIFY(!test::looksReadOnly(o.box("areaBox")));
        QVERIFY(!test::looksReadOnly(o.box("mobileBox")));
        o.click(u"closeButton"_s);
    }

    // The phones and the resident number show whole; a cell shows its text as the tooltip.
    void theColumnsShowPhonesAndNumbers()
    {
        Opened o;
        // Three of these values are not in the office data: the check is whether the column is
        // wide enough for such a text, not whether a row holds it.
        for (const auto& [header, value] : {std::pair{u"住户编号"_s, u"010101101"_s},
                                            {u"联系电话"_s, u"0571-8888888"_s},
                                            {u"手机"_s, u"13900001111"_s},
                                            {u"姓名"_s, u"欧阳建国伟"_s}})
            QVERIFY2(test::columnShowsWhole(o.list(), header, value), qPrintable(header));
        QCOMPARE(test::tipAt(o.list(), 0, u"联系电话"_s), u"0571-1234567"_s);
    }

    // The area box shows the largest area its field holds (9999.99) whole, and the screen fits
    // 1024x768.
    void theAreaBoxShowsWhole()
    {
        Opened o;
        QCOMPARE(test::cutBoxes(o.screen.get(), {{"areaBox", "9999.99"}}), QStringList());
        QVERIFY(test::fitsSmallScreen(o.screen.get()));
    }

    void optionButtonsChooseTheList()
    {
        Opened o;
        // Watches the model for the whole test, so a scope change that breaks the rules of Qt's
        // item models fails here even if the list ends up right.
        QAbstractItemModelTester tester(o.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(o.screen->windowTitle(), u"住户资料管理"_s);
        QVERIFY(o.get<QRadioButton>(u"currentScope"_s)->isChecked());
        QCOMPARE(o.shown(), (QStringList{u"010101101"_s, u"010101102"_s, u"010201101"_s}));
        QCOMPARE(o.box("phoneBox")->text(), u"0571-1234567"_s);
        // The picker is off while browsing; the picker test below can use it because it enters
        // edit mode first.
        QVERIFY(!o.get(u"pickerButton"_s)->isEnabled());
        o.click(u"allScope"_s);
        // All four residents in number order: 020101101 comes last here although it was stored
        // third.
        QCOMPARE(o.shown(), (QStringList{u"010101101"_s, u"010101102"_s, u"010201101"_s, u"020101101"_s}));
        QCOMPARE(QApplication::focusWidget(), o.list());
        o.click(u"currentScope"_s);
        QCOMPARE(o.shown().size(), 3);
    }

    void searchWithinTheScope_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("caption");
        // 张 finds 张三 and 张六, both in community 01. After a hit the button offers the way back to
        // the full list.
        QTest::newRow("found in the current community")
            << u"张"_s << u"查找成功!找到了2条记录!"_s << QStringList{u"010101101"_s, u"010201101"_s} << u"显示全部"_s;
        // 王五 exists, but in community 02, while the scope is 01. The button goes back to its first
        // caption because the list already shows everybody.
        QTest::newRow("another community's resident is not found")
            << u"王五"_s << u"没有符合条件的记录!"_s
            << QStringList{u"010101101"_s, u"010101102"_s, u"010201101"_s, u"020101101"_s} << u"查找"_s;
    }
    void searchWithinTheScope()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QStringList, shown);
        QFETCH(QString, caption);
        Opened o;
        // The first click only opens the boxes for conditions; the second one, after the name is
        // filled in, runs the search.
        o.click(u"searchButton"_s);
        // The community cannot be typed as a condition: the scope buttons choose it, so its box is
        // blank and closed.
        QVERIFY(o.box("communityBox")->text().isEmpty());
        QVERIFY(!o.box("communityBox")->isEnabled());
        QVERIFY(!o.get<QRadioButton>(u"currentScope"_s)->styleSheet().isEmpty()); // a condition too
        o.box("nameBox")->setText(name);
        o.click(u"searchButton"_s);
        QCOMPARE(o.lastMessage(), message);
        QCOMPARE(o.shown(), shown); // nothing found: every community, whatever the option
        QCOMPARE(o.text(u"searchButton"_s), caption);
        QVERIFY(o.get<QRadioButton>(u"currentScope"_s)->isChecked());
    }

    void renumbering_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("stored");
        // Room 102 would turn 010101101 into 010101102, which is 李四's number.
        QTest::newRow("address taken") << u"102"_s << u"住户地址已经存在,请重新输入!"_s
                                       << QStringList{u"010101101"_s, u"010101102"_s, u"020101101"_s, u"010201101"_s};
        // An empty message marks the row that must succeed. The new number takes the place of the
        // old one in the same record, so it stays first on disk.
        QTest::newRow("free address") << u"201"_s << QString()
                                      << QStringList{u"010101201"_s, u"010101102"_s, u"020101101"_s, u"010201101"_s};
    }
    void renumbering()
    {
        QFETCH(QString, room);
        QFETCH(QString, message);
        QFETCH(QStringList, stored);
        Opened o;
        o.click(u"editButton"_s);
        // In edit mode the number cannot be typed; it changes only through its parts.
        QVERIFY(!o.box("numberBox")->isEnabled());
        o.type("roomBox", room);
        QCOMPARE(o.box("numberBox")->text(), u"010101"_s + room);
        // The second click on the same button saves. The disk is compared before the two outcomes
        // part, so a refused save is also shown to have written nothing.
        o.click(u"editButton"_s);
        QCOMPARE(o.data.onDisk(u"zhzl"_s, u"住户编号"), stored);
        if (!message.isEmpty()) {
            QCOMPARE(o.lastMessage(), message);
            QCOMPARE(o.screen->mode(), ListScreen::Mode::Edit);
            return;
        }
        QCOMPARE(o.screen->mode(), ListScreen::Mode::Browse);
        // 010101201 now sorts after 010101102, so the resident has moved from the first to the
        // second row. The checks below make sure that the current row moved along.
        QCOMPARE(o.shown(), (QStringList{u"010101102"_s, u"010101201"_s, u"010201101"_s}));
        QCOMPARE(o.box("numberBox")->text(), u"010101201"_s); // the renumbered resident stays current
        QCOMPARE(o.box("nameBox")->text(), u"张三"_s);
        QCOMPARE(QApplication::focusWidget(), o.list());
    }

    void editingOnlyTheNameSaves()
    {
        Opened o;
        o.click(u"editButton"_s);
        o.box("nameBox")->setText(u"张三丰"_s);
        // The unchanged number is already on disk, in this very record. The check for a taken
        // address must not count the resident against himself, or no edit that keeps the address
        // could be saved.
        o.click(u"editButton"_s);
        QCOMPARE(o.data.onDisk(u"zhzl"_s, u"姓名")[0], u"张三丰"_s);
        QCOMPARE(o.data.onDisk(u"zhzl"_s, u"住户编号")[0], u"010101101"_s);
    }

    void aShortRoomIsEmptiedOnLeaving()
    {
        Opened o;
        o.click(u"editButton"_s);
        o.type("roomBox", u"12"_s);
        // Waits with QTRY because the message comes after the Tab has been handled, not during it;
        // a plain comparison could run too early.
        QTRY_COMPARE(o.lastMessage(), u"房号格式不对,应为三位!"_s); // once the focus has moved on
        QCOMPARE(o.box("roomBox")->text(), QString());
        // With the room gone, the number keeps its first six digits: 01, 01 and 01.
        QCOMPARE(o.box("numberBox")->text(), u"010101"_s);
        // The emptied box must not pass for an unchanged one: saving stops at the missing room and
        // leaves the stored 101 as it was.
        o.click(u"editButton"_s);
        QCOMPARE(o.lastMessage(), u"房号不能为空!"_s);
        QCOMPARE(QApplication::focusWidget(), o.box("roomBox"));
        QCOMPARE(o.data.onDisk(u"zhzl"_s, u"房号")[0], u"101"_s);
    }

    // The click that leaves a short room is not lost to the message: "取消" reopens the screen,
    // "完成" asks its question and makes its own checks, after "房号格式不对,应为三位!".
    void aShortRoomLeftByAClickLetsTheClickAct_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("result");
        // While editing, closeButton is 取消. The short room is reported first, and then the click
        // ends the screen with kReopen.
        QTest::newRow("取消") << u"closeButton"_s << QStringList{u"房号格式不对,应为三位!"_s} << ListScreen::kReopen;
        // Result 0 means that the screen has not ended. The room was emptied by the first message,
        // so the save, once confirmed, stops at the missing room.
        QTest::newRow("完成") << u"editButton"_s
                              << QStringList{u"房号格式不对,应为三位!"_s, u"确定要修改数据吗?"_s, u"房号不能为空!"_s}
                              << 0;
    }
    void aShortRoomLeftByAClickLetsTheClickAct()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, messages);
        QFETCH(int, result);
        OfficeData data;
        putOffice(data);
        // Opened brings its own platform, so this test builds the context by hand around the
        // desktop whose boxes stay up.
        LingeringBoxes desk;
        AppContext ctx{desk, data.db(), u"2026"_s, test::ScreenContext::everything()};
        ResidentsScreen screen(ctx);
        screen.show();
        // Leaving a box by a click is a matter of focus, and focus moves only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        const test::Probe p(&screen);
        mouseClick(p.get(u"editButton"_s));
        auto* room = p.box(u"roomBox"_s);
        mouseClick(room);
        room->selectAll();
        QTest::keyClicks(room, u"12"_s);
        // One click does two things: it takes the focus from the room box, which raises the
        // message, and it must still press the button although that message is by then up and
        // modal.
        mouseClick(p.get(button));
        // Compares the whole list, so a message that is missing, repeated or out of order fails.
        QCOMPARE(test::messageTexts(desk), messages);
        QCOMPARE(room->text(), QString());
        QCOMPARE(screen.result(), result);
        if (result == 0) {
            QCOMPARE(screen.mode(), ListScreen::Mode::Edit);
            // Asks the screen and not QApplication, because the boxes still up have the
            // application's focus. The screen remembers which of its widgets gets the focus when
            // it is active again.
            QCOMPARE(screen.focusWidget(), room);
        }
        // The boxes are application modal, so any left open would block the mouse in whatever runs
        // next.
        LingeringBoxes::closeAll();
        QCOMPARE(data.onDisk(u"zhzl"_s, u"房号")[0], u"101"_s);
    }

    void numberAndPartsMoveTogether()
    {
        Opened o;
        o.click(u"addButton"_s);
        QCOMPARE(o.box("areaBox")->text(), u"0"_s);
        // Typed without leaving the box, so the parts must follow the keys themselves. 020103202
        // splits into 02, 01, 03 and 202.
        o.type("numberBox", u"020103202"_s, false);
        const auto parts = [&] {
            return QStringList{o.box("communityBox")->text(), o.box("buildingBox")->text(), o.box("unitBox")->text(),
                               o.box("roomBox")->text()};
        };
        QCOMPARE(parts(), (QStringList{u"02"_s, u"01"_s, u"03"_s, u"202"_s}));
        // Typing 1 and leaving gives 01, and the number changes from 020103202 to 020101202.
        o.type("unitBox", u"1"_s); // padded when left, not while typed
        QCOMPARE(o.box("unitBox")->text(), u"01"_s);
        QCOMPARE(o.box("numberBox")->text(), u"020101202"_s);
        // Two digits fill the building box, so the number follows without a Tab: 02, 12, 01, 202.
        o.type("buildingBox", u"12"_s, false);
        QCOMPARE(o.box("buildingBox")->text(), u"12"_s);
        QCOMPARE(o.box("numberBox")->text(), u"021201202"_s);
    }

    void addRefusesAnExistingResidentAndShowsTheNewOne_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("current"); // the number of the current row afterwards
        // An empty current marks the refused row: the screen must stay in add mode, with the focus
        // on the number and four residents on disk.
        QTest::newRow("existing") << u"010101101"_s << u"该住户已存在,请重新输入!"_s << QString();
        QTest::newRow("shown by the list") << u"010101103"_s << u"录入成功!"_s << u"010101103"_s;
        // The list shows community 01, so a new resident of 02 is stored but has no row in it. The
        // current row is then the one from before the add, 010101102.
        QTest::newRow("another community") << u"020201101"_s << u"录入成功!"_s << u"010101102"_s;
    }
    void addRefusesAnExistingResidentAndShowsTheNewOne()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        QFETCH(QString, current);
        Opened o;
        // Moves to the second row, 010101102, so that a return to the row before the add can be
        // told from a jump to the first row.
        o.click(u"nextButton"_s);
        o.click(u"addButton"_s);
        o.type("numberBox", number);
        o.box("nameBox")->setText(u"新住户"_s);
        o.click(u"addButton"_s);
        QCOMPARE(o.lastMessage(), message);
        if (current.isEmpty()) {
            QCOMPARE(o.screen->mode(), ListScreen::Mode::Add);
            QCOMPARE(QApplication::focusWidget(), o.box("numberBox"));
            QCOMPARE(o.data.onDisk(u"zhzl"_s, u"住户编号").size(), 4);
            return;
        }
        // A new resident is appended, so his number is the last on disk wherever the list sorts
        // him.
        QCOMPARE(o.data.onDisk(u"zhzl"_s, u"住户编号").last(), number);
        QCOMPARE(o.box("numberBox")->text(), current);
        QCOMPARE(o.box("numberBox")->text(), o.shown()[o.row()]);
    }

    void pickerFillsTheCommunityBoxOnlyWhenItCloses_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("community");
        // 取消 without a pick does not bring 01 back: the box is left empty, and the number keeps
        // only its last seven digits.
        QTest::newRow("取消 before any pick") << u"cancelButton"_s << 0 << QString();
        QTest::newRow("确定 on 02") << u"okButton"_s << 1 << u"02"_s;
    }
    void pickerFillsTheCommunityBoxOnlyWhenItCloses()
    {
        QFETCH(QString, button);
        QFETCH(int, row);
        QFETCH(QString, community);
        Opened o;
        o.click(u"editButton"_s);
        // Must be set up before the click below: the picker is modal, and the click does not
        // return until it has closed.
        test::onNextModal([&](QWidget* picker) {
            const test::Probe p(picker);
            p.selectRow(u"list"_s, row);
            p.get<QPushButton>(button)->click();
        });
        o.click(u"pickerButton"_s);
        QCOMPARE(o.box("communityBox")->text(), community);
        QCOMPARE(o.box("numberBox")->text(), community + u"0101101"_s);

        // The operator going to another window and coming back changes nothing typed.
        o.box("communityBox")->setText(u"01"_s);
        // Sends the event straight to the screen, so the test does not depend on the desktop
        // really switching windows.
        const auto deliver = [&](QEvent::Type type) {
            QEvent e(type);
            QApplication::sendEvent(o.screen.get(), &e);
        };
        deliver(QEvent::WindowActivate); // the window system's echo of the picker closing
        test::comeBackFromAnotherWindow(o.screen.get());
        QCOMPARE(o.box("communityBox")->text(), u"01"_s);

        // Only for the 取消 row: a community left empty must stop the save and get the focus.
        if (community.isEmpty()) {
            o.box("communityBox")->clear();
            o.click(u"editButton"_s);
            QCOMPARE(o.lastMessage(), u"小区不能为空!"_s);
            QCOMPARE(QApplication::focusWidget(), o.box("communityBox"));
        }
    }

    void guardedByTheResidentFlags_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("flag");
        QTest::newRow("编辑 needs 住户改") << u"editButton"_s << 1;
        QTest::newRow("增加 needs 住户增") << u"addButton"_s << 0;
        QTest::newRow("删除 needs 住户删") << u"deleteButton"_s << 2;
    }
    // The flag is cleared after the screen has opened, so the button has to look at it when
    // clicked and not once at the start.
    void guardedByTheResidentFlags()
    {
        QFETCH(QString, button);
        QFETCH(int, flag);
        Opened o;
        *o.s.ctx.login.flag(flag) = false;
        o.click(button);
        // This must be the only message: a delete without the right is refused before it asks for
        // confirmation.
        QCOMPARE(o.s.platform.messages(), std::vector<MessageBox>{MessageBox{u"权限不足,请与管理员联系!"_s}});
        QCOMPARE(o.screen->mode(), ListScreen::Mode::Browse);
        QCOMPARE(o.data.onDisk(u"zhzl"_s, u"住户编号").size(), 4);
    }

    // "导出" writes the list as shown, read back by openpyxl and Python's csv: the numbers keep
    // their leading zeros, the names their Chinese, the area is a number.
    void exportsTheListShown()
    {
        Opened o;
        // The community's name goes into the title line of the workbook, which is checked below.
        o.s.ctx.login.xqm = u"阳光花园"_s;
        QTemporaryDir dir;
        test::exportThrough(o.s.platform, o.screen.get(), "exportButton", false, dir.filePath(u"zh.xlsx"_s));
        const QJsonObject book = test::readBack(dir.filePath(u"zh.xlsx"_s));
        // Row 1 is the title and row 2 the headings; without a row number, workbookRows gives the
        // residents.
        QCOMPARE(test::workbookRows(book, 1).first(), u"住户资料管理 当前小区:阳光花园"_s);
        QCOMPARE(test::workbookRows(book, 2).first(),
                 u"住户编号|姓名|建筑面积|联系电话|手机|小区号|栋号|单元|房号|工作单位"_s);
        // The mark int shows that the area is a real number in the workbook. In the csv below the
        // same area is the text 0.00.
        QCOMPARE(test::workbookRows(book),
                 (QStringList{u"010101101|张三|0:int|0571-1234567||01|01|01|101"_s,
                              u"010101102|李四|0:int|||01|01|01|102"_s, u"010201101|张六|0:int|||01|02|01|101"_s}));

        o.click(u"allScope"_s);
        test::exportThrough(o.s.platform, o.screen.get(), "exportButton", true, dir.filePath(u"zh.csv"_s));
        const QStringList rows = test::csvRows(test::readBack(dir.filePath(u"zh.csv"_s)));
        // One heading line and four residents: the csv has no title line, and it follows the scope
        // just chosen.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.first(), u"住户编号|姓名|建筑面积|联系电话|手机|小区号|栋号|单元|房号|工作单位"_s);
        QVERIFY(rows.contains(u"020101101|王五|0.00|||02|01|01|101|"_s));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file below is included because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ResidentsScreenTest)
#include "residentsscreen_test.moc"
