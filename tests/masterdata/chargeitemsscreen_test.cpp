// The charge item screen: the list and its scopes, the kind rule on the panel, add with its
// defaults and the picker, the refusals and their focus, delete making the first row current,
// the search, and the charge status screen beside it.
#include "support/chargedata.h"
#include "support/modal.h"
#include "support/openedscreen.h"
#include "support/textfit.h"

#include "masterdata/chargeitemsscreen.h"
#include "masterdata/chargestatusscreen.h"
#include "ui/choicebox.h"

#include <QAbstractItemModelTester>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace tv;
using namespace Qt::StringLiterals;
using test::ChargeData;

namespace {

// A charge item screen opened on three items: 0001 fixed and 0002 metered in community 01, 0003
// fixed in 02. The list sorts by community, then by the stored bytes of the kind, which puts 非固定类
// before 固定类. Rows 0, 1 and 2 in the tests below therefore mean items 0002, 0001 and 0003.
struct Opened : test::OpenedScreen<ChargeItemsScreen, ChargeData> {
    Opened()
    {
        // The tables are filled before open(), so the screen finds its rows when it starts.
        data.putCommunities(
            {{u"01"_s, u"阳光花园"_s, {}, {}, {}, {}, {}, {}}, {u"02"_s, u"月亮湾"_s, {}, {}, {}, {}, {}, {}}});
        data.putItems({{u"0001"_s, u"01"_s, u"固定类"_s, {}, u"物业费"_s},
                       {u"0002"_s, u"01"_s, u"非固定类"_s, u"水表"_s, u"水费"_s},
                       {u"0003"_s, u"02"_s, u"固定类"_s, {}, u"电视费"_s}});
        open();
    }

    ChoiceBox* choice(const char* name) const { return get<ChoiceBox>(QLatin1String(name)); }
    // Takes a row of the list as shown, not a record number. Current row and selection move
    // together.
    void select(int row) const
    {
        list()->selectionModel()->setCurrentIndex(list()->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    void typeKind(const QString& kind) const
    {
        // Chinese comes from the input method, committed into the box.
        QLineEdit* k = choice("kindBox")->lineEdit();
        // The old text is selected first because a commit replaces the selection; otherwise the
        // new kind would be inserted into the old one. sendEvent delivers at once, so the panel
        // has reacted when this returns.
        k->setFocus();
        k->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(kind);
        QApplication::sendEvent(k, &typed);
    }
    QString lastMessage() const { return s.platform.lastMessage().text; }
    // Fills the panel of an add with a valid metered item of community 01.
    void fillValid() const
    {
        // The kind comes before the meter name, as it must for an operator, whose meter box is off
        // until the kind is metered. The formula is not touched and keeps the default of the add.
        // 电表 is a meter name that no stored item has.
        box("communityBox")->setText(u"01"_s);
        typeKind(u"非固定类"_s);
        box("meterBox")->setText(u"电表"_s);
        box("nameBox")->setText(u"电费"_s);
        choice("periodBox")->setEditText(u"按月收取"_s);
        box("priceBox")->setText(u"0.6"_s);
        choice("rangeBox")->setEditText(u"全部住户"_s);
    }
};

} // namespace

// Tests build their own Opened, so they start from the same three items and may change them
// freely.
class ChargeItemsScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 金额单价 and the other columns show their headers and values whole; a cell's tooltip holds
    // its whole text.
    void theColumnsShowTheirHeadersAndValues()
    {
        Opened o;
        // Each header is paired with a long value of its column, since either of the two may be
        // the one that needs more width.
        for (const auto& [header, value] : {std::pair{u"金额单价"_s, u"9999.99"_s},
                                            {u"分摊系数"_s, u"9999.99"_s},
                                            {u"收费名称"_s, u"有线电视维护费"_s},
                                            {u"使用公式"_s, u"E.单价*(数量+分摊系数)"_s}})
            QVERIFY2(test::columnShowsWhole(o.list(), header, value), qPrintable(header));
        // Column 4 is 收费名称. The cell text is trimmed before it is compared with the tooltip.
        QCOMPARE(test::tipAt(o.list(), 0, u"收费名称"_s), o.list()->model()->index(0, 4).data().toString().trimmed());
        // Two empty texts would pass the comparison above, so the tooltip is also required to say
        // something.
        QVERIFY(!test::tipAt(o.list(), 0, u"收费名称"_s).isEmpty());
    }

    // The price, share and capacity boxes show the largest values their fields hold whole, and
    // the screen fits 1024x768.
    void theNumberBoxesShowWhole()
    {
        Opened o;
        // cutBoxes is expected to list nothing: no box cuts off the value given for it.
        QCOMPARE(test::cutBoxes(o.screen.get(),
                                {{"priceBox", "9999.99"}, {"shareBox", "9999.99"}, {"capacityBox", "9999999.99"}}),
                 QStringList());
        QVERIFY(test::fitsSmallScreen(o.screen.get()));
    }

    void opensOnAllCommunitiesByCommunityThenKind()
    {
        Opened o;
        // Stays attached for the whole test and reports a breach of the model rules as a failure,
        // so the change of scope below is watched too.
        QAbstractItemModelTester tester(o.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(o.screen->windowTitle(), u"物业收费项目管理"_s);
        QStringList headers;
        for (int c = 0; c < o.list()->model()->columnCount(); ++c)
            headers << o.list()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
                 (QStringList{u"项目编号"_s, u"小区号"_s, u"收费类别"_s, u"仪表名称"_s, u"收费名称"_s, u"收费周期"_s,
                              u"金额单价"_s, u"收费范围"_s, u"分摊系数"_s, u"使用公式"_s, u"其它说明"_s}));
        QVERIFY(o.get<QRadioButton>(u"allScope"_s)->isChecked());
        QCOMPARE(o.shown(), (QStringList{u"0002"_s, u"0001"_s, u"0003"_s}));
        // While browsing, nothing can be typed or picked.
        QVERIFY(!o.get(u"pickerButton"_s)->isEnabled());
        QVERIFY(o.box("nameBox")->isReadOnly());
        QVERIFY(o.choice("kindBox")->isReadOnly());
        // Narrows the list to community 01, which drops 0003. The focus has to end on the list,
        // not stay on the radio button.
        o.click(u"currentScope"_s);
        QCOMPARE(o.shown(), (QStringList{u"0002"_s, u"0001"_s}));
        QCOMPARE(QApplication::focusWidget(), o.list());
    }

    void browsingFollowsTheKind_data()
    {
        // Row 0 is the metered 0002 and row 1 the fixed 0001. The meter boxes and the status
        // button are opposites: exactly one side is enabled for a given item.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("meterBoxes");
        QTest::addColumn<bool>("status");
        QTest::newRow("metered") << 0 << true << false;
        QTest::newRow("fixed") << 1 << false << true;
    }
    void browsingFollowsTheKind()
    {
        QFETCH(int, row);
        QFETCH(bool, meterBoxes);
        QFETCH(bool, status);
        Opened o;
        o.select(row);
        for (const char* b : {"meterBox", "capacityBox", "shareBox"})
            QCOMPARE(o.box(b)->isEnabled(), meterBoxes);
        QCOMPARE(o.get(u"statusButton"_s)->isEnabled(), status);
        // Browsing only disables the button; adding and editing hide it.
        QVERIFY(o.get(u"statusButton"_s)->isVisible());
    }

    void kindRuleInAddMode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("meterBoxes");
        QTest::addColumn<QStringList>("offer");
        const QStringList fixed{u"A.不使用公式"_s, u"B.单价*月数"_s, u"C.单价*年"_s, u"D.单价*面积*月数"_s};
        QTest::newRow("metered") << u"非固定类"_s << true << QStringList{u"E.单价*(数量+分摊系数)"_s};
        QTest::newRow("other") << u"其它类"_s << true << QStringList{u"E.单价*(数量+分摊系数)"_s};
        QTest::newRow("fixed") << u"固定类"_s << false << fixed;
        // The rule follows the text as it is being typed: 非固 is not yet a metered kind, so the
        // panel still treats it as fixed.
        QTest::newRow("typed half") << u"非固"_s << false << fixed;
    }
    void kindRuleInAddMode()
    {
        QFETCH(QString, kind);
        QFETCH(bool, meterBoxes);
        QFETCH(QStringList, offer);
        Opened o;
        o.click(u"addButton"_s);
        o.typeKind(kind);
        for (const char* b : {"meterBox", "capacityBox", "shareBox"})
            QCOMPARE(o.box(b)->isEnabled(), meterBoxes);
        for (const char* b : {"communityBox", "nameBox", "priceBox"})
            QVERIFY(o.box(b)->isEnabled());
        // What is offered and what is chosen are separate. With a metered kind the box offers only
        // formula E, while its text is still A.
        QCOMPARE(o.choice("formulaBox")->offer(), offer);
        QCOMPARE(o.choice("formulaBox")->currentText(), u"A.不使用公式"_s); // kept until another is chosen
        QVERIFY(o.choice("formulaBox")->isEnabled());
    }

    void addStartsFromTheDefaultsAndEndsOnTheLastRow()
    {
        Opened o;
        o.click(u"addButton"_s);
        QCOMPARE(o.box("numberBox")->text(), u"自动生成"_s);
        QVERIFY(o.box("numberBox")->isReadOnly());
        QCOMPARE(o.box("capacityBox")->text(), u"10000"_s);
        QCOMPARE(o.box("priceBox")->text(), u"0"_s);
        QCOMPARE(o.box("shareBox")->text(), u"0"_s);
        QCOMPARE(o.choice("formulaBox")->currentText(), u"A.不使用公式"_s);
        QVERIFY(o.choice("kindBox")->currentText().isEmpty());
        QVERIFY(!o.box("meterBox")->isEnabled()); // the empty kind counts as fixed
        // isHidden asks about the button itself, and so does not depend on whether its window is
        // shown.
        QVERIFY(o.get(u"statusButton"_s)->isHidden());
        // The boxes open for input are marked by a style sheet of their own.
        QVERIFY(!o.box("nameBox")->styleSheet().isEmpty());
        // One button starts the add and finishes it, and its text tells which. That is why the
        // tests click addButton twice.
        QCOMPARE(o.text(u"addButton"_s), u"完成"_s);
        QCOMPARE(o.text(u"closeButton"_s), u"取消"_s);

        // Has to be set up before the click, because the picker is modal and the click does not
        // return until it is closed. Row 1 of the picker is community 02.
        test::onNextModal([](QWidget* picker) {
            const test::Probe p(picker);
            p.selectRow(u"list"_s, 1);
            p.get<QPushButton>(u"okButton"_s)->click();
        });
        o.click(u"pickerButton"_s);
        QCOMPARE(o.box("communityBox")->text(), u"02"_s);
        o.fillValid();
        // fillValid has just put 01 over the picked community, so 02 is set again.
        o.box("communityBox")->setText(u"02"_s);
        o.click(u"addButton"_s);
        QCOMPARE(o.s.platform.messages().front().title, u"录入确认"_s);
        QCOMPARE(o.lastMessage(), u"录入成功!"_s);
        QCOMPARE(o.data.onDisk(u"sfxm"_s, u"项目编号"), (QStringList{u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s}));
        // The default formula is stored even though the kind is metered and A was not on offer.
        QCOMPARE(o.data.onDisk(u"sfxm"_s, u"使用公式").last(), u"A.不使用公式"_s);
        // The last row by the list's order: 02 非固定类 (the new 0004) sorts before 02 固定类.
        QCOMPARE(o.row(), o.list()->model()->rowCount() - 1);
        // The list now reads 0002, 0001, 0004, 0003, so ending on the last row shows 0003 and not
        // the item just added.
        QCOMPARE(o.box("numberBox")->text(), u"0003"_s);
        QCOMPARE(o.text(u"addButton"_s), u"增加"_s);
        QVERIFY(o.box("nameBox")->isReadOnly());
    }

    void refusalsKeepTheModeAndFocusTheBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("community") << u"communityBox"_s << QString() << u"小区号不能为空!"_s;
        QTest::newRow("name") << u"nameBox"_s << QString() << u"收费名称不能为空!"_s;
        QTest::newRow("price") << u"priceBox"_s << u"0.00"_s << u"金额单价不能为零!"_s;
        // 水表 belongs to item 0002 of the same community, so the 电表 that fillValid enters is
        // replaced by a name that clashes.
        QTest::newRow("meter of another item") << u"meterBox"_s << u"水表"_s << u"仪表名称已存在,请重新输入!"_s;
    }
    void refusalsKeepTheModeAndFocusTheBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Opened o;
        o.click(u"addButton"_s);
        o.fillValid();
        o.get<QLineEdit>(box)->setText(value);
        // The second click tries to finish. After the refusal the button must still read 完成, and
        // the same box must hold the focus and the refused value.
        o.click(u"addButton"_s);
        QCOMPARE(o.lastMessage(), message);
        QCOMPARE(QApplication::focusWidget(), o.get<QLineEdit>(box));
        QCOMPARE(o.text(u"addButton"_s), u"完成"_s);
        // Holds for the rows without a value too, since a null QString equals an empty one.
        QCOMPARE(o.get<QLineEdit>(box)->text(), value);
        QCOMPARE(o.data.onDisk(u"sfxm"_s, u"项目编号").size(), 3);
    }

    void editOverwritesTheItem()
    {
        Opened o;
        // Item 0001 is fixed, which is why its meter box stays off during the edit.
        o.select(1);
        o.click(u"editButton"_s);
        QVERIFY(o.box("numberBox")->isReadOnly());
        QVERIFY(!o.box("meterBox")->isEnabled());
        QVERIFY(o.get(u"statusButton"_s)->isHidden());
        o.box("nameBox")->setText(u"物业管理费"_s);
        // The second click on the same button saves.
        o.click(u"editButton"_s);
        QCOMPARE(o.s.platform.lastMessage().title, u"修改确认"_s);
        QCOMPARE(o.data.onDisk(u"sfxm"_s, u"收费名称"), (QStringList{u"物业管理费"_s, u"水费"_s, u"电视费"_s}));
        // The name is not part of the sort order, so the edited item keeps its row.
        QCOMPARE(o.row(), 1);
        QVERIFY(o.get(u"statusButton"_s)->isVisible());
    }

    void deleteMakesTheFirstRowCurrent_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("row");
        // Row 2 is item 0003. After a confirmed delete the selection jumps to row 0, not to a
        // neighbour; after a cancel it does not move.
        QTest::newRow("ok") << true << QStringList{u"0001"_s, u"0002"_s} << 0;
        QTest::newRow("cancel") << false << QStringList{u"0001"_s, u"0002"_s, u"0003"_s} << 2;
    }
    void deleteMakesTheFirstRowCurrent()
    {
        QFETCH(bool, confirmed);
        QFETCH(QStringList, stored);
        QFETCH(int, row);
        Opened o;
        o.select(2);
        // Queued before the click, because the question is asked during it.
        o.s.platform.queueAnswer(confirmed ? MessageBox::Ok : MessageBox::Cancel);
        o.click(u"deleteButton"_s);
        if (confirmed)
            QCOMPARE(o.lastMessage(), u"该记录删除成功!"_s);
        QCOMPARE(o.data.onDisk(u"sfxm"_s, u"项目编号"), stored);
        QCOMPARE(o.row(), row);
    }

    void searchKeepsTheMatchesUntilAnOptionIsClicked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("meter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shown");
        // The condition is longer than the stored name: 电视费 is a beginning of 电视费用 and therefore
        // matches.
        QTest::newRow("by a beginning of the name")
            << QString() << QString() << u"电视费用"_s << u"查找成功!找到了1条记录!"_s << QStringList{u"0003"_s};
        // The kind leaves out both fixed items, and 水 is a beginning of 水表.
        QTest::newRow("by meter once the kind is metered")
            << u"非固定类"_s << u"水"_s << QString() << u"查找成功!找到了1条记录!"_s << QStringList{u"0002"_s};
        // Without a match the full list comes back, not an empty one.
        QTest::newRow("nothing") << QString() << QString() << u"煤气费"_s << u"没有符合条件的记录!"_s
                                 << QStringList{u"0002"_s, u"0001"_s, u"0003"_s};
    }
    void searchKeepsTheMatchesUntilAnOptionIsClicked()
    {
        QFETCH(QString, kind);
        QFETCH(QString, meter);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QStringList, shown);
        Opened o;
        o.click(u"searchButton"_s);
        // The first click only enters the search mode and asks for conditions; the second one,
        // below, searches.
        QCOMPARE(o.lastMessage(), u"请在红色的区域内输入或选择查找的条件和范围,不确定的项为空!"_s);
        QVERIFY(o.box("nameBox")->text().isEmpty());
        QCOMPARE(o.box("priceBox")->text(), u"0"_s);
        QVERIFY(!o.box("numberBox")->isReadOnly());
        // The community is not typed here. The scope options set it, and they are marked as input
        // for that reason.
        QVERIFY(!o.box("communityBox")->isEnabled());
        QVERIFY(!o.box("meterBox")->isEnabled());
        QVERIFY(!o.get<QRadioButton>(u"allScope"_s)->styleSheet().isEmpty());
        if (!kind.isEmpty())
            o.typeKind(kind);
        // The kind rule works in this mode as well: the meter can be a condition only once a
        // metered kind is given.
        QCOMPARE(o.box("meterBox")->isEnabled(), !kind.isEmpty());
        QVERIFY(!o.box("priceBox")->isEnabled()); // not a condition, whatever the kind
        o.box("meterBox")->setText(meter);
        o.box("nameBox")->setText(name);
        o.click(u"searchButton"_s);
        QCOMPARE(o.lastMessage(), message);
        QCOMPARE(o.shown(), shown);
        QCOMPARE(o.text(u"searchButton"_s), u"查找"_s);
        QCOMPARE(o.text(u"closeButton"_s), u"关闭"_s);
        QVERIFY(o.get(u"editButton"_s)->isEnabled());
        // Clicking a scope drops the matches, even when that option was already chosen.
        o.click(u"allScope"_s);
        QCOMPARE(o.shown(), (QStringList{u"0002"_s, u"0001"_s, u"0003"_s}));
    }

    void chargeStatusOpensBesideAndReturnsToItsRow()
    {
        Opened o;
        o.select(1); // 0001, fixed, community 01
        o.click(u"statusButton"_s);
        // Looks the children up anew at each call, since the status screen is replaced during the
        // test.
        auto statusScreens = [&] { return o.screen->findChildren<ChargeStatusScreen*>(); };
        QCOMPARE(statusScreens().size(), 1);
        // Becomes null when the screen is deleted, which is how the checks below see that it is
        // gone.
        QPointer<ChargeStatusScreen> status = statusScreens().front();
        QVERIFY(status->isVisible());
        QVERIFY(!status->isModal());
        QCOMPARE(status->windowTitle(), u"收费状态查询、设置"_s);
        // The text is waited for and need not be there right after the click.
        QTRY_COMPARE(test::Probe(status).text(u"statusText"_s), u"该小区无住户!"_s); // none in this fixture

        o.select(2); // 0003: fixed too; one screen, the item chosen now
        o.click(u"statusButton"_s);
        // A second click replaces the open status screen instead of adding another, so the old one
        // must vanish and one remain.
        QTRY_VERIFY(!status);
        QCOMPARE(statusScreens().size(), 1);
        status = statusScreens().front();

        o.select(0); // the operator moves on while the status screen is open
        test::Probe(status).get<QPushButton>(u"exitButton"_s)->click();
        QTRY_VERIFY(!status);
        // Back to 0003, the item the status screen was opened for, although row 0 had been made
        // current in the meantime.
        QCOMPARE(o.row(), 2);
        // Asks the screen for its own focus widget, which does not depend on which window is
        // active.
        QCOMPARE(o.screen->focusWidget(), o.list());

        o.select(1);
        o.click(u"statusButton"_s);
        status = statusScreens().front();
        o.screen.reset(); // closes with the charge item screen
        // Checked without waiting: the status screen is a child of the destroyed screen and is
        // deleted with it.
        QVERIFY(!status);
    }

    void flagsGuardTheButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("flag"); // position among the 17 flags
        QTest::newRow("add") << u"addButton"_s << 6;
        QTest::newRow("delete") << u"deleteButton"_s << 7;
        QTest::newRow("edit") << u"editButton"_s << 8;
    }
    void flagsGuardTheButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, flag);
        // The flag is cleared with the screen already open, so the right has to be looked up at
        // the click and not when the screen is built.
        Opened o;
        *o.s.ctx.login.flag(flag) = false;
        o.click(button);
        QCOMPARE(o.lastMessage(), u"权限不足,请与管理员联系!"_s);
        // The button must not have become 完成: the refusal comes before the mode starts, so the
        // panel stays read-only and nothing is stored or removed.
        QVERIFY(o.text(button) != u"完成"_s);
        QVERIFY(o.box("nameBox")->isReadOnly());
        QCOMPARE(o.data.onDisk(u"sfxm"_s, u"项目编号").size(), 3);
    }
};

QTEST_MAIN(ChargeItemsScreenTest)
#include "chargeitemsscreen_test.moc"
