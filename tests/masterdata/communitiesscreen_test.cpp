// The communities screen, and through it the list-screen pattern: modes and captions, the
// confirmations, the row after each action, permissions first, the search stages, navigation
// and "取消" reopening the screen.
#include "support/openedscreen.h"

#include "masterdata/communitiesscreen.h"
#include "support/textfit.h"
#include "ui/colours.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace tv;
using namespace Qt::StringLiterals;

namespace {

// The order counts: captions() and enabled() follow it, so in "10001" the first digit is 编辑 and
// the last is 关闭. The digits for kNav run first, previous, next, last.
const QStringList kButtons{u"editButton"_s, u"addButton"_s, u"deleteButton"_s, u"searchButton"_s, u"closeButton"_s};
const QStringList kNav{u"firstButton"_s, u"previousButton"_s, u"nextButton"_s, u"lastButton"_s};

// The rows have to be on disk before open(), so that the screen's first load finds them.
struct Opened : test::OpenedScreen<CommunitiesScreen> {
    explicit Opened(const std::vector<Community>& rows)
    {
        data.putCommunities(rows);
        open();
    }

    // Clicks as a user would, so selection and panel follow the normal path. Item views take mouse
    // events on their viewport, and visualRect gives its coordinates in the viewport too.
    void clickRow(int row) const
    {
        const QRect r = list()->visualRect(list()->model()->index(row, 1));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, r.center());
    }
    QStringList captions() const
    {
        QStringList out;
        for (const QString& b : kButtons)
            out << text(b);
        return out;
    }
    // One digit per button, "1" for enabled, so a whole row of buttons is compared at once and a
    // failure shows which one differs.
    QString enabled(const QStringList& names) const
    {
        QString out;
        for (const QString& b : names)
            out += get(b)->isEnabled() ? u'1' : u'0';
        return out;
    }
    // Message boxes are recorded by the platform object in the order they came up; front() is the
    // first one since opening or the last clearMessages().
    const std::vector<MessageBox>& messages() const { return s.platform.messages(); }
};

// Chosen for the tests below: two names begin with 阳光, so a search finds two rows; 03 and 04 are
// free, so a row can come in between; the greatest number is 05, so an added community becomes 06.
std::vector<Community> three()
{
    return {{u"01"_s, u"阳光花园"_s, u"幸福路1号"_s, {}, {}, {}, {}, {}},
            {u"02"_s, u"阳光小区"_s, u""_s, {}, {}, {}, {}, {}},
            {u"05"_s, u"月亮湾"_s, u"人民路5号"_s, {}, {}, {}, {}, {}}};
}

// Compares the whole style sheet, so a box that gets more style than the highlight no longer
// counts as marked.
bool required(QWidget* w) { return w->styleSheet() == colours::highlightStyle(); }

// Tests compare the whole MessageBox, so a confirmation must agree in title, icon and buttons as
// well as in its text.
MessageBox question(const char16_t* text, const char16_t* title)
{
    return {QString::fromUtf16(text), QString::fromUtf16(title), MessageBox::Icon::Warning,
            MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok};
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. The tests build their own data and screen, so they do not depend on each
// other's order.
class CommunitiesScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The boxes that take typing look it, and those that do not look read-only, in each mode.
    void theLookFollowsWhatABoxTakes_data() { test::editAndAddModes(); }
    void theLookFollowsWhatABoxTakes()
    {
        QFETCH(QString, button);
        Opened o(three());
        // The box's name goes along as the message, because a failure inside the loop would not
        // tell which box it was.
        for (const char* name : {"buildingsBox", "householdsBox", "vacantBox", "housesBox", "numberBox"})
            QVERIFY2(test::looksReadOnly(o.box(name)), name);
        QVERIFY(test::looksReadOnly(o.get<QPlainTextEdit>(u"remarkBox"_s)));
        o.click(button);
        for (const char* name : {"buildingsBox", "householdsBox", "vacantBox", "housesBox"})
            QVERIFY2(!test::looksReadOnly(o.box(name)), name);
        QVERIFY(!test::looksReadOnly(o.get<QPlainTextEdit>(u"remarkBox"_s)));
        // The number stays closed in both modes: it is given by the program on adding and is the
        // key of the row on editing.
        QVERIFY(test::looksReadOnly(o.box("numberBox")));
        o.click(u"closeButton"_s); // "取消": every box read-only again
    }

    // Every column shows its header whole, the last one ("备注") too, and the values of its field.
    void theColumnsShowTheirHeadersAndValues()
    {
        Opened o(three());
        // The first pair names its type so that the braces after it can be read as pairs too. 备注
        // is tried with an empty value, which leaves its header to be checked.
        for (const auto& [header, value] : {std::pair{u"小区号"_s, u"99"_s},
                                            {u"小区名"_s, u"阳光花园小区东区"_s},
                                            {u"楼宇数量"_s, u"999999"_s},
                                            {u"房屋空置数"_s, u"999999"_s},
                                            {u"备注"_s, u""_s}})
            QVERIFY2(test::columnShowsWhole(o.list(), header, value), qPrintable(header));
        QCOMPARE(test::tipAt(o.list(), 2, u"小区地址"_s), u"人民路5号"_s);
    }

    // The four count boxes show the largest counts whole, and the screen fits 1024x768.
    void theCountBoxesShowWhole()
    {
        Opened o(three());
        // cutBoxes is expected to come back empty; a box that cuts its value would be listed, so a
        // failure names it.
        QCOMPARE(test::cutBoxes(o.screen.get(), {{"buildingsBox", "999999"},
                                                 {"housesBox", "999999"},
                                                 {"householdsBox", "999999"},
                                                 {"vacantBox", "999999"}}),
                 QStringList());
        QVERIFY(test::fitsSmallScreen(o.screen.get()));
    }

    void opensInBrowseModeWithAllCommunities()
    {
        Opened o(three());
        // Watches the list's model for as long as it lives and reports broken model rules as test
        // failures, so it is created before the row click below.
        QAbstractItemModelTester tester(o.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(o.screen->windowTitle(), u"小 区 管 理"_s);
        QCOMPARE(o.shown(), (QStringList{u"01"_s, u"02"_s, u"05"_s}));
        QCOMPARE(o.row(), 0);
        QCOMPARE(o.box("nameBox")->text(), u"阳光花园"_s);
        QVERIFY(o.box("nameBox")->isReadOnly());
        QCOMPARE(o.captions(), (QStringList{u"编辑"_s, u"增加"_s, u"删除"_s, u"查找"_s, u"关闭"_s}));
        QCOMPARE(o.list()->palette().color(QPalette::Highlight), colours::kHighlight);
        o.clickRow(2);
        QCOMPARE(o.box("addressBox")->text(), u"人民路5号"_s);
    }

    // In these three modes the list and the navigation are off, and just the button that finishes
    // the mode and 取消 stay on: editing gives "10001/0/0000". all.mid(1) leaves out the number box,
    // while a search opens and marks the first three boxes, number, name and address.
    void modesSwapCaptionsAndMarkRequiredBoxes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("enabled"); // 编辑 增加 删除 查找 关闭 / list / four navigation buttons
        QTest::addColumn<QStringList>("editable");
        QTest::addColumn<QStringList>("marked");
        const QStringList all{u"numberBox"_s, u"nameBox"_s,       u"addressBox"_s, u"buildingsBox"_s,
                              u"housesBox"_s, u"householdsBox"_s, u"vacantBox"_s};
        QTest::newRow("edit") << u"editButton"_s << QStringList{u"完成"_s, u"增加"_s, u"删除"_s, u"查找"_s, u"取消"_s}
                              << u"10001/0/0000"_s << all.mid(1) << QStringList{u"nameBox"_s, u"addressBox"_s};
        QTest::newRow("add") << u"addButton"_s << QStringList{u"编辑"_s, u"完成"_s, u"删除"_s, u"查找"_s, u"取消"_s}
                             << u"01001/0/0000"_s << all.mid(1) << QStringList{u"nameBox"_s, u"addressBox"_s};
        QTest::newRow("search") << u"searchButton"_s
                                << QStringList{u"编辑"_s, u"增加"_s, u"删除"_s, u"开始查找"_s, u"取消"_s}
                                << u"00011/0/0000"_s << all.mid(0, 3) << all.mid(0, 3);
    }
    void modesSwapCaptionsAndMarkRequiredBoxes()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, captions);
        QFETCH(QString, enabled);
        QFETCH(QStringList, editable);
        QFETCH(QStringList, marked);
        Opened o(three());
        o.click(button);
        QCOMPARE(o.captions(), captions);
        QCOMPARE(o.enabled(kButtons) + u'/' + (o.list()->isEnabled() ? u'1' : u'0') + u'/' + o.enabled(kNav), enabled);
        // Goes over the line edits found in the screen, not over a fixed list: a new one must be
        // closed and unmarked in these modes, or be entered in the rows above.
        for (QLineEdit* b : o.screen->findChildren<QLineEdit*>()) {
            const bool open = b->isEnabled() && !b->isReadOnly();
            QCOMPARE(open, editable.contains(b->objectName()));
            QCOMPARE(required(b), marked.contains(b->objectName()));
        }
    }

    void addAndSearchStartWithAnEmptiedPanel()
    {
        Opened o(three());
        o.click(u"addButton"_s);
        QCOMPARE(o.box("numberBox")->text(), u"自动生成"_s);
        QCOMPARE(o.box("nameBox")->text(), QString());
        // Count boxes are emptied to "0" and not to a blank, the same value the table stores for
        // an empty count.
        QCOMPARE(o.box("vacantBox")->text(), u"0"_s);
        QVERIFY(o.get<QPlainTextEdit>(u"remarkBox"_s)->toPlainText().isEmpty());
        o.click(u"addButton"_s); // 完成 with nothing typed: refused, stays in add mode
        QCOMPARE(o.messages().back().text, u"小区名称不能为空! 请重新输入!"_s);
        QCOMPARE(o.text(u"addButton"_s), u"完成"_s);
        // The refusal names its box, here Communities::NameBox, and the screen puts the focus
        // there for the next try.
        QCOMPARE(QApplication::focusWidget(), o.box("nameBox"));
    }

    void enterMovesOnLikeTab()
    {
        Opened o(three());
        o.click(u"addButton"_s);
        QCOMPARE(QApplication::focusWidget(), o.box("nameBox"));
        // In a dialog Return would normally press the default button, here perhaps saving a
        // half-filled panel. Both keys are tried, since Return and the keypad's Enter have
        // different key codes.
        QTest::keyClick(o.box("nameBox"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), o.box("addressBox"));
        QTest::keyClick(o.box("addressBox"), Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), o.box("buildingsBox"));
        QVERIFY(o.messages().empty()); // no button was pressed
        QCOMPARE(o.screen->mode(), ListScreen::Mode::Add);
    }

    void comingBackToTheScreenReloadsTheListKeepingTheRow()
    {
        Opened o(three());
        o.clickRow(1);
        // Written straight to the table while the screen is open, as another screen would do it.
        // The list cannot know of it until it loads again.
        o.data.putCommunities({{u"03"_s, u"别处加的"_s, u"某路"_s, {}, {}, {}, {}, {}}});
        QWidget other;
        other.show();
        // Activating another window and then this one is what makes the screen reload. 03 comes in
        // by its number, between 02 and 05, and the panel has to stay with 02.
        QApplication::setActiveWindow(&other);
        QApplication::setActiveWindow(o.screen.get());
        QCOMPARE(o.shown(), (QStringList{u"01"_s, u"02"_s, u"03"_s, u"05"_s}));
        QCOMPARE(o.box("numberBox")->text(), u"02"_s);
    }

    void editSavesOnOkOnlyAndKeepsTheRow_data()
    {
        // The answer travels as int, which a test table takes as it is; the test turns it back
        // into a MessageBox::Button.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ok") << int(MessageBox::Ok) << u"新名字"_s;
        QTest::newRow("cancel") << int(MessageBox::Cancel) << u"月亮湾"_s;
    }
    void editSavesOnOkOnlyAndKeepsTheRow()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        Opened o(three());
        o.clickRow(2);
        o.click(u"editButton"_s);
        o.box("nameBox")->setText(u" 新名字 "_s);
        // Has to be queued before the click, because the question is put and answered inside it.
        // Tests that expect OK queue nothing: an unqueued question is answered with OK.
        o.s.platform.queueAnswer(MessageBox::Button(answer));
        o.click(u"editButton"_s);
        QCOMPARE(o.messages().front(), question(u"确定要修改数据吗?", u"修改确认"));
        // Saving an edit brings the question and no success message, so one box is the total for
        // OK and for Cancel alike.
        QCOMPARE(o.messages().size(), std::size_t(1));
        QCOMPARE(o.data.onDisk(u"xq"_s, u"小区名")[2], stored);
        // Cancel in the question ends the edit too: the mode goes back to browsing and the panel
        // shows the stored name again, not the typed one.
        QCOMPARE(o.screen->mode(), ListScreen::Mode::Browse);
        QCOMPARE(o.captions()[0], u"编辑"_s);
        QCOMPARE(o.row(), 2);
        QCOMPARE(o.box("nameBox")->text(), stored);
        QVERIFY(o.box("nameBox")->isReadOnly());
        QVERIFY(!required(o.box("nameBox")));
        QCOMPARE(QApplication::focusWidget(), o.list());
    }

    // The search leaves 05 as the single row, at index 0. After saving, the list shows all three
    // rows again, where index 0 would be 01; the row therefore has to be found again by its
    // number.
    void editOfARowFoundBySearchKeepsThatRow()
    {
        Opened o(three());
        o.click(u"searchButton"_s);
        o.box("nameBox")->setText(u"月亮"_s);
        o.click(u"searchButton"_s);
        o.click(u"editButton"_s);
        o.box("addressBox")->setText(u"人民路6号"_s);
        o.click(u"editButton"_s);
        QCOMPARE(o.shown().size(), 3);
        QCOMPARE(o.box("numberBox")->text(), u"05"_s);
        QCOMPARE(o.data.onDisk(u"xq"_s, u"小区地址")[2], u"人民路6号"_s);
    }

    void aValueTheTableCannotHoldIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        // In GBK these 21 characters take 42 bytes, and a table field is measured in bytes. The
        // second case is short enough but has a character without a GBK code.
        QTest::newRow("longer than its field") << QString(21, u'长');
        QTest::newRow("a character GBK cannot store") << u"阳光😀"_s;
    }
    void aValueTheTableCannotHoldIsRefused()
    {
        QFETCH(QString, name);
        Opened o(three());
        const QByteArray before = o.data.bytes(u"xq"_s);
        o.click(u"editButton"_s);
        o.box("nameBox")->setText(name);
        o.click(u"editButton"_s);
        QCOMPARE(o.messages().size(), std::size_t(2)); // the question, then the refusal
        QVERIFY(o.messages().back().text.contains(u"小区名"_s));
        // Unlike an answer of Cancel, a refused save stays in edit mode and keeps the typed text,
        // so the user can correct it.
        QCOMPARE(o.screen->mode(), ListScreen::Mode::Edit);
        QCOMPARE(o.box("nameBox")->text(), name);
        QCOMPARE(o.data.bytes(u"xq"_s), before);
    }

    void addNumbersTheCommunityAndShowsTheLastRow()
    {
        Opened o(three());
        o.click(u"addButton"_s);
        o.box("nameBox")->setText(u"新城"_s);
        o.box("addressBox")->setText(u"新路"_s);
        o.box("buildingsBox")->setText(u"12"_s);
        // The question is answered with OK as nothing is queued; then 06 is written, and the
        // success message follows as the second box.
        o.click(u"addButton"_s);
        QCOMPARE(o.messages()[0], question(u"确定要录入数据吗?", u"录入确认"));
        QCOMPARE(o.messages()[1].text, u"录入成功!"_s);
        QCOMPARE(o.data.onDisk(u"xq"_s, u"小区号"), (QStringList{u"01"_s, u"02"_s, u"05"_s, u"06"_s}));
        QCOMPARE(o.shown().last(), u"06"_s);
        // Index 3 is the fourth and last row: the list goes to the new community, wherever it
        // stood before.
        QCOMPARE(o.row(), 3);
        QCOMPARE(o.box("buildingsBox")->text(), u"12"_s);
    }

    void cancelReopensTheScreenAfreshWithNothingSaved()
    {
        test::OfficeData data;
        data.putCommunities(three());
        test::ScreenContext s(data.db());
        const QByteArray before = data.bytes(u"xq"_s);
        int opened = 0;
        QStringList captionsOnOpening;
        // Opens a screen from the function again after 取消 and returns after 关闭. The return type is
        // spelled out because the lambda would otherwise return CommunitiesScreen* and not
        // QDialog*.
        ListScreen::execReopening([&]() -> QDialog* {
            auto* screen = new CommunitiesScreen(s.ctx);
            ++opened;
            // exec() blocks, so the clicks are set up beforehand: the timer fires once the
            // dialog's event loop runs. With screen as its context, the call is dropped if the
            // screen is gone by then.
            QTimer::singleShot(0, screen, [screen, &opened, &captionsOnOpening] {
                const test::Probe p(screen);
                captionsOnOpening << p.text("addButton");
                // The first screen is left from add mode, where the button reads 取消, and a second
                // one follows. That one stays in browse mode, so the same button closes it for
                // good; without this condition the reopening would not end.
                if (opened == 1) {
                    p.get<QPushButton>("addButton")->click();
                    p.box("nameBox")->setText(u"不要的"_s);
                    QCOMPARE(p.text("closeButton"), u"取消"_s);
                }
                p.get<QPushButton>("closeButton")->click();
            });
            return screen;
        });
        QCOMPARE(opened, 2);
        // 增加 on both openings shows that the second screen starts in browse mode and does not take
        // over the add mode it was cancelled from.
        QCOMPARE(captionsOnOpening, (QStringList{u"增加"_s, u"增加"_s}));
        QCOMPARE(data.bytes(u"xq"_s), before);
    }

    // Deleting index 2 leads to index 1. Deleting index 0 has no row above and stays at 0, which
    // is now 02. After Cancel nothing moves.
    void deleteMovesToTheRowAbove_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("after");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("last row") << 2 << int(MessageBox::Ok) << 1 << QStringList{u"01"_s, u"02"_s};
        QTest::newRow("first row") << 0 << int(MessageBox::Ok) << 0 << QStringList{u"02"_s, u"05"_s};
        QTest::newRow("cancelled") << 1 << int(MessageBox::Cancel) << 1 << QStringList{u"01"_s, u"02"_s, u"05"_s};
    }
    void deleteMovesToTheRowAbove()
    {
        QFETCH(int, at);
        QFETCH(int, answer);
        QFETCH(int, after);
        QFETCH(QStringList, left);
        Opened o(three());
        o.clickRow(at);
        o.s.platform.queueAnswer(MessageBox::Button(answer));
        o.click(u"deleteButton"_s);
        QCOMPARE(o.messages().front(), question(u"确定要删除当前记录吗?", u"删除确认"));
        // Cancel leaves the question as the last box, so the success message is expected for OK
        // alone.
        if (answer == MessageBox::Ok)
            QCOMPARE(o.messages().back().text, u"该记录删除成功!"_s);
        QCOMPARE(o.data.onDisk(u"xq"_s, u"小区号"), left);
        QCOMPARE(o.shown(), left);
        QCOMPARE(o.row(), after);
    }

    void theOnlyCommunityIsNotDeleted()
    {
        Opened o({three()[0]});
        const QByteArray before = o.data.bytes(u"xq"_s);
        o.click(u"deleteButton"_s);
        // The refusal comes from Communities::remove, which keeps the last row; the screen shows
        // its message and leaves the list alone.
        QCOMPARE(o.messages().back().text, u"不能删除,最少必须有一条记录!"_s);
        QCOMPARE(o.data.bytes(u"xq"_s), before);
        QCOMPARE(o.shown(), QStringList{u"01"_s});
    }

    void guardedButtonsTestThePermissionFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("flag"); // index in the login state's flags
        QTest::newRow("编辑 needs 小区改") << u"editButton"_s << 4;
        QTest::newRow("增加 needs 小区增") << u"addButton"_s << 3;
        QTest::newRow("删除 needs 小区删") << u"deleteButton"_s << 5;
    }
    void guardedButtonsTestThePermissionFirst()
    {
        QFETCH(QString, button);
        QFETCH(int, flag);
        Opened o(three());
        const QByteArray before = o.data.bytes(u"xq"_s);
        const MessageBox refused{u"权限不足,请与管理员联系!"_s};

        *o.s.ctx.login.flag(flag) = false;
        // The flag was changed after the screen opened, so the button has to read it at the click.
        // One box in total means that no question came before the refusal.
        o.click(button);
        QCOMPARE(o.messages(), std::vector<MessageBox>{refused});
        QCOMPARE(o.screen->mode(), ListScreen::Mode::Browse);

        // Deleting has no mode and so no second click; the rest is about 编辑 and 增加.
        if (button == u"deleteButton"_s)
            return;
        *o.s.ctx.login.flag(flag) = true; // allowed at the first click, taken away before "完成"
        o.click(button);
        o.box("nameBox")->setText(u"某某"_s);
        o.box("addressBox")->setText(u"某路"_s);
        *o.s.ctx.login.flag(flag) = false;
        // Forgets the boxes so far, so that the comparison below sees nothing but what the second
        // click brings.
        o.s.platform.clearMessages();
        o.click(button);
        QCOMPARE(o.messages(), std::vector<MessageBox>{refused});
        // A refusal at 完成 does not throw the user out of the mode, and nothing reaches the table.
        QVERIFY(o.screen->mode() != ListScreen::Mode::Browse);
        QCOMPARE(o.data.bytes(u"xq"_s), before);
    }

    // 阳光 fits 01 and 02. Without a hit the list shows all rows again and the button returns to 查找.
    // An empty search counts as a success with three hits, so it still leads to 显示全部.
    void searchStages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("caption");
        QTest::newRow("found") << u"阳光"_s << u"查找成功!找到了2条记录!"_s << QStringList{u"01"_s, u"02"_s}
                               << u"显示全部"_s;
        QTest::newRow("none") << u"赵"_s << u"没有符合条件的记录!"_s << QStringList{u"01"_s, u"02"_s, u"05"_s}
                              << u"查找"_s;
        QTest::newRow("no condition") << QString() << u"查找成功!找到了3条记录!"_s
                                      << QStringList{u"01"_s, u"02"_s, u"05"_s} << u"显示全部"_s;
    }
    // One button goes through the stages: 查找 empties the panel and asks for conditions, 开始查找
    // searches, and 显示全部 brings the whole list back. The last stage exists after hits alone, hence
    // the condition at the end.
    void searchStages()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QStringList, shown);
        QFETCH(QString, caption);
        Opened o(three());
        o.click(u"searchButton"_s);
        QCOMPARE(o.messages().back().text, u"请在红色的区域内输入或选择查找的条件和范围,不确定的项为空!"_s);
        QCOMPARE(o.box("nameBox")->text(), QString());
        QCOMPARE(o.box("housesBox")->text(), u"0"_s);
        o.box("nameBox")->setText(name);
        o.click(u"searchButton"_s);
        QCOMPARE(o.messages().back().text, message);
        QCOMPARE(o.shown(), shown);
        QCOMPARE(o.row(), 0);
        QCOMPARE(o.text(u"searchButton"_s), caption);
        QCOMPARE(o.text(u"closeButton"_s), u"关闭"_s);
        QCOMPARE(o.enabled(kButtons), u"11111"_s);
        QVERIFY(o.box("nameBox")->isReadOnly());
        QVERIFY(!required(o.box("nameBox")));
        if (caption == u"显示全部"_s) {
            o.click(u"searchButton"_s);
            QCOMPARE(o.shown().size(), 3);
            QCOMPARE(o.text(u"searchButton"_s), u"查找"_s);
        }
    }

    void navigationButtons()
    {
        Opened o(three());
        // Each step starts from the row the last one reached. The buttons are switched off by
        // pressing against an end, or by jumping to it: 最后 by lastButton gives "1100", yet
        // arriving on row 2 by nextButton still leaves "1111", and one more press there gives
        // "1100". The second step presses a button that is already off, and nothing may move.
        const struct {
            const char* button;
            int row;
            const char* enabled;
        } steps[] = {
            {"lastButton", 2, "1100"},  {"nextButton", 2, "1100"}, {"previousButton", 1, "1111"},
            {"firstButton", 0, "0011"}, {"nextButton", 1, "1111"}, {"nextButton", 2, "1111"},
            {"nextButton", 2, "1100"}, // on the last row
        };
        for (const auto& s : steps) {
            o.click(QLatin1String(s.button));
            QCOMPARE(o.row(), s.row);
            QCOMPARE(o.enabled(kNav), QLatin1String(s.enabled));
            // The focus goes back to the list after each press, even when the row stayed where it
            // was.
            QCOMPARE(QApplication::focusWidget(), o.list());
        }
        QCOMPARE(o.box("numberBox")->text(), u"05"_s);
        o.click(u"editButton"_s); // no moving away from a panel being typed
        QCOMPARE(o.enabled(kNav), u"0000"_s);
        // Ends the edit without saving. The navigation then has to return to its state for the
        // last row, "1100", and not to all four on.
        o.s.platform.queueAnswer(MessageBox::Cancel);
        o.click(u"editButton"_s);
        QCOMPARE(o.enabled(kNav), u"1100"_s);
    }
};

// Supplies the QApplication that widgets need. The moc file is included below because the class
// with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(CommunitiesScreenTest)
#include "communitiesscreen_test.moc"
