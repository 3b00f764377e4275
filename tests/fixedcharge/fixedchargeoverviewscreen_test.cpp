/*
 * Drives the fixed-charge overview screen through its own widgets and checks what the operator
 * would see: states, counts, pages, messages, print previews and exported workbooks. Each slot
 * builds its own Screen, which seeds a database, fixes the date and shows the window, so no slot
 * relies on what another left behind. Choosing an item fills the resident buttons; from there a
 * slot turns the page, narrows the range, opens a detail or runs a listing. File names go in
 * through sc.platform, and messages and previews are read back from it. A reply to a modal dialog
 * has to be set up before the action that opens the dialog.
 */
#include "fixedcharge/fixedchargedetailscreen.h"
#include "fixedcharge/fixedchargeoverviewscreen.h"
#include "support/fixeddata.h"

#include "support/blink.h"
#include "support/exportflow.h"
#include "support/pdftext.h"
#include "support/probe.h"
#include "support/textfit.h"
#include "ui/rangechoice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace tv;

class FixedChargeOverviewScreenTest : public QObject {
    Q_OBJECT

private:
    // The member order matters: sc is built from data.db() and screen from sc.ctx, so each has to
    // exist before its user and outlive it.
    struct Screen : test::Probe {
        test::FixedData data;
        test::ScreenContext sc{data.db()};
        std::unique_ptr<FixedChargeOverviewScreen> screen;
        Screen()
        {
            std::vector<test::AreaResident> rs{{"010101101", "张三", "80", "5551", "1390001"},
                                               {"010101102", "李四", "60"}};
            // i runs from 3 to 21 and gives 010102103 to 010102121, nineteen residents of unit 02
            // without a month row. With the two of unit 01 that makes 21, one more than the
            // buttons resident0 to resident19 can show, so there is a second page.
            for (int i = 3; i <= 21; ++i)
                rs.push_back({QString("010102%1").arg(100 + i), "某", "50"});
            data.putResidents(rs);
            data.putItems({{"0002", "01", "物业费", "30", "B.单价*月数"}});
            // One charged month makes this row 部分; the row below is stopped with no month charged.
            // They are the two month rows of the fixture, and the counts and listings expected
            // further down rest on that.
            data.putMonthRow("010101101", "0002", {2});
            data.putMonthRow("010101102", "0002", {}, MonthRows::kStopped);
            sc.platform.setToday(test::kFixedToday);
            screen = std::make_unique<FixedChargeOverviewScreen>(sc.ctx);
            screen->show();
            // On failure QVERIFY returns from this constructor, not from the slot that is building
            // the Screen, so the slot still runs on with the failure recorded.
            QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        }
        QWidget* probed() const override { return screen.get(); }
        QPushButton* resident(int i) { return get<QPushButton>(QString("resident%1").arg(i)); }
        QComboBox* items() { return get<QComboBox>("items"); }
        using Probe::click;
        // Without the using-declaration above, this overload would hide the click that takes a
        // widget name, and calls such as s.click("next") would not compile.
        void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
        // Entries are picked by position from 0, so reordering the menu changes which listing a
        // test runs: 3 is 已交清, 4 lists both residents that have a month row.
        void listing(int entry) { get<QMenu>("gdldycd")->actions().at(entry)->trigger(); }
    };

private Q_SLOTS:
    // The totals of a large estate show whole, and the screen still fits a 1024x768 screen.
    void theTotalsShowWhole()
    {
        Screen s;
        // cutBoxes is given a widest text for each box and is expected to return an empty list,
        // meaning none of them was cut.
        QCOMPARE(test::cutBoxes(s.screen.get(), {{"pageUnpaid", "999999"},
                                                 {"pagePaid", "999999"},
                                                 {"pagePartly", "999999"},
                                                 {"stopped", "当前999999/总999999"},
                                                 {"residentCount", "999999"},
                                                 {"totalUnpaid", "999999"},
                                                 {"totalPaid", "999999"},
                                                 {"pages", "9999/9999"}}),
                 QStringList());
        QVERIFY(test::fitsSmallScreen(s.screen.get()));
    }

    // The community list shows the community's name whole, and its full text as the tooltip.
    void theCommunityListShowsTheNames()
    {
        Screen s;
        auto* communities = s.get<QTableView>("communityList");
        QVERIFY(test::columnShowsWhole(communities, "小区名", "阳光花园小区东区"));
        QVERIFY(test::columnShowsWhole(communities, "小区号", "01"));
        // Checked first because the comparison below would also hold if both the tooltip and the
        // trimmed name were empty.
        QVERIFY(!test::tipAt(communities, 0, "小区名").isEmpty());
        QCOMPARE(test::tipAt(communities, 0, "小区名"), communities->model()->index(0, 1).data().toString().trimmed());
    }

    // The blinking prompt keeps its place: the item list beside it stays where it is.
    void theItemListStaysBesideTheBlinkingPrompt()
    {
        Screen s;
        const QList<int> xs = test::neighbourOnBlinkTicks(s.screen.get(), s.get<QLabel>("itemPrompt"), s.items());
        QCOMPARE(xs.size(), 2);
        QCOMPARE(xs[0], xs[1]);
    }

    void itemChoiceShowsStatesCountsAndPages()
    {
        Screen s;
        QCOMPARE(s.items()->currentText(), QString("0000请选择项目"));
        auto* prompt = s.get<QLabel>("itemPrompt");
        QCOMPARE(test::blinkPattern(s.screen.get(), prompt), QString("+-++-+"
                                                                     "+-+-++-")); // blinks until an item is chosen
        QVERIFY(!s.resident(0)->isVisible());
        // Index 0 is the "0000请选择项目" entry, so 1 is the first real item, 0002.
        s.items()->setCurrentIndex(1);
        QCOMPARE(s.resident(0)->text(), QString("01栋01单元101号"));
        QVERIFY(s.resident(0)->styleSheet().contains("rgb(0,0,0)"));     // 部分
        QVERIFY(s.resident(1)->styleSheet().contains("rgb(222,194,3)")); // 停止
        QVERIFY(s.resident(19)->isVisible());
        QCOMPARE(s.text("pagePartly"), QString("1"));
        // The two figures count differently. The page figure takes in residents without a month
        // row: 李四 stopped plus the 18 residents of unit 02 on this page give 19. The total counts
        // the one row that is really stopped.
        QCOMPARE(s.text("stopped"), QString("当前19/总1"));
        QCOMPARE(s.text("residentCount"), QString("21"));
        // 21 residents at 20 to a page give 2 pages.
        QCOMPARE(s.text("pages"), QString("1/2"));
        // Thirteen samples, as many as in the blinking pattern above, now all shown.
        QCOMPARE(test::blinkPattern(s.screen.get(), prompt), QString(13, QChar(u'+')));
        QCOMPARE(s.text("preview"), QString("01阳光 全部栋 全部单元 全部住户 物业费"));
        QVERIFY(!s.get<QPushButton>("previous")->isEnabled());
        s.click("next");
        QCOMPARE(s.text("pages"), QString("2/2"));
        QVERIFY(s.resident(0)->isVisible());
        // Page 2 holds the 21st resident alone, so the buttons after the first must be hidden and
        // not keep page 1's residents.
        QVERIFY(!s.resident(1)->isVisible());
        QVERIFY(!s.get<QPushButton>("next")->isEnabled());
        QCOMPARE(s.text("stopped"), QString("当前1/总1"));
    }

    // A stopped resident gives the message; another opens the detail, modeless.
    void residentButtons()
    {
        Screen s;
        s.items()->setCurrentIndex(1);
        // Button 1 is 李四, whose month row is stopped; the check after the message makes sure that
        // no detail was opened as well.
        s.click(s.resident(1));
        QCOMPARE(s.sc.platform.lastMessage().text,
                 QString("\n该住户的0002物业费已停止计费或不在系统监测中! "
                         "若要使用\n该功能,请在收费项目管理中将该收费项目设置为\"开始计费\""));
        QVERIFY(!s.find<FixedChargeDetailScreen>());
        s.click(s.resident(0));
        QTRY_VERIFY(s.find<FixedChargeDetailScreen>() && s.find<FixedChargeDetailScreen>()->isVisible());
        // Back from the detail: the remembered community and item, all buildings, page 1.
        s.click("next");
        // The screen stands on page 2 at this moment, so the 1/2 expected next shows that the
        // return from the detail really reset the page.
        s.get<FixedChargeDetailScreen>()->close();
        QTRY_COMPARE(s.text("pages"), QString("1/2"));
        QCOMPARE(s.items()->currentText(), QString("0002物业费"));
        s.items()->setCurrentIndex(0);
        s.click(s.resident(0));
        QCOMPARE(s.sc.platform.lastMessage().text, QString("请先选择收费项目后再执行本操作! "));
    }

    // Coming back before any resident was opened (from a listing's preview, from another
    // window) leaves the range, the item and the page as they were; a new choice then counts
    // within the community still shown.
    void aReturnWithNothingRememberedKeepsRangeItemAndPage()
    {
        Screen s;
        s.items()->setCurrentIndex(1);
        s.click("next");
        // Reads the shown text of the four range boxes at the moment of the call, so the same
        // lambda serves before and after each change of window.
        const auto range = [&] {
            QStringList entries;
            for (const char* name : {"communityChoice", "buildingChoice", "unitChoice", "roomChoice"})
                entries << s.get<QComboBox>(name)->currentText();
            return entries;
        };
        QCOMPARE(range(), (QStringList{"01阳光", "全部栋", "全部单元", "全部住户"}));
        QWidget other;
        other.show();
        // Taking the activation away and giving it back makes the overview go through its return
        // handling without a detail ever having been opened.
        QApplication::setActiveWindow(&other);
        QApplication::setActiveWindow(s.screen.get());
        QTRY_VERIFY(s.screen->isActiveWindow());
        QCOMPARE(range(), (QStringList{"01阳光", "全部栋", "全部单元", "全部住户"}));
        QCOMPARE(s.items()->currentText(), QString("0002物业费"));
        QCOMPARE(s.text("pages"), QString("2/2"));
        // Resident 010102121, the last of the 21: the buttons still show page 2's content, not
        // just its page number.
        QCOMPARE(s.resident(0)->text(), QString("01栋02单元121号"));
        auto* buildings = s.get<QComboBox>("buildingChoice");
        // The boxes are set by their text, as positions depend on the lists offered. Building 01
        // with unit 01 leaves 101 and 102 out of the 21.
        buildings->setCurrentIndex(buildings->findText("01栋"));
        auto* units = s.get<QComboBox>("unitChoice");
        units->setCurrentIndex(units->findText("01单元"));
        QCOMPARE(s.text("residentCount"), QString("2"));
        QCOMPARE(s.text("pagePartly"), QString("1"));
        // Both remaining residents have a month row, so the page figure now counts 李四 alone and
        // equals the total.
        QCOMPARE(s.text("stopped"), QString("当前1/总1"));
        QCOMPARE(s.text("pages"), QString("1/1"));
        // The narrowed range stays too.
        QApplication::setActiveWindow(&other);
        QApplication::setActiveWindow(s.screen.get());
        QTRY_VERIFY(s.screen->isActiveWindow());
        QCOMPARE(range(), (QStringList{"01阳光", "01栋", "01单元", "全部住户"}));
        QCOMPARE(s.text("residentCount"), QString("2"));
    }

    void listingsPreviewOrSayNothingFits()
    {
        Screen s;
        s.items()->setCurrentIndex(1);
        // 张三 has one month charged and 李四 none, so no row is fully paid.
        s.listing(3); // 已交清: none
        QCOMPARE(s.sc.platform.lastMessage(), (MessageBox{"没在符合条件的住户", "系统提示!"}));
        s.listing(4);
        // A count of one also shows that the empty listing before it opened no preview.
        QCOMPARE(s.sc.platform.printPreviews().size(), std::size_t(1));
        const QStringList pages = test::pdfPages(s.sc.platform.printPreviews()[0].pdfPath);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains("阳光01栋01单元101号"));
        QVERIFY(pages[0].contains("张三"));
        // The 19 residents without a month row are not listed, although the range in the header
        // covers them.
        QVERIFY(pages[0].contains("共2条记录"));
        QVERIFY(pages[0].contains("第1页/共1页"));
        QVERIFY(pages[0].contains("范围: 01阳光 全部栋 全部单元 全部住户 物业费"));
        // The header follows the boxes as they are now: back at "0000请选择项目", every item.
        s.items()->setCurrentIndex(0);
        s.listing(4);
        // Previews accumulate in the platform, so the newest one is at the back.
        QVERIFY(test::pdfPages(s.sc.platform.printPreviews().back().pdfPath)[0].contains(
            "范围: 01阳光 全部栋 全部单元 全部住户 全部收费项目"));
    }

    // "导出数据" offers the same five listings and writes the listed rows with the print's
    // headings; a listing that selects none says so and writes nothing.
    void listingsExport()
    {
        Screen s;
        s.items()->setCurrentIndex(1);
        auto* menu = s.get<QMenu>("exportMenu");
        QCOMPARE(menu->actions().size(), 5);
        QVERIFY(menu->actions().at(4)->text().startsWith("导出"));
        QTemporaryDir dir;
        menu->actions().at(3)->trigger(); // 已交清: none
        QCOMPARE(s.sc.platform.lastMessage(), (MessageBox{"没在符合条件的住户", "系统提示!"}));
        // An empty listing has to stop before it asks for a file name.
        QVERIFY(s.sc.platform.fileDialogs().empty());

        s.sc.platform.queueSaveFile(dir.filePath("gdl.xlsx"));
        // Registered before the trigger below, since the export's dialog is modal and the test
        // could not press its button once trigger() is waiting on it.
        test::onNextModal([](QWidget* dialog) { test::Probe(dialog).get<QPushButton>("okButton")->click(); });
        menu->actions().at(4)->trigger();
        const QJsonObject book = test::readBack(dir.filePath("gdl.xlsx"));
        // Sheet row 1 is the title and row 2 the headings; workbookRows without a row number gives
        // the data rows counted below.
        QVERIFY(test::workbookRows(book, 1).first().startsWith("固定类收费情况一览"));
        QVERIFY(test::workbookRows(book, 2).first().startsWith("住址|姓名|电话|手机|收费名称|情况|"));
        const QStringList rows = test::workbookRows(book);
        // The same two residents as in the print: those with a month row.
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.join('\n').contains("阳光01栋01单元101号|张三|"));
    }

    // A click on the community row already chosen chooses it again: the item goes back to
    // "0000请选择项目".
    void aClickOnTheChosenCommunityChoosesItAgain()
    {
        Screen s;
        s.items()->setCurrentIndex(1);
        auto* list = s.get<QTableView>("communityList");
        // The row is already current, so clicking it changes no selection; a screen that listened
        // to selection changes alone would miss this click.
        const QModelIndex chosen = list->currentIndex();
        QVERIFY(chosen.isValid());
        // An item view receives its mouse events on the viewport, and visualRect is given in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(chosen).center());
        QCOMPARE(s.items()->currentText(), QString("0000请选择项目"));
    }
};

QTEST_MAIN(FixedChargeOverviewScreenTest)
#include "fixedchargeoverviewscreen_test.moc"
