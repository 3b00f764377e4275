#include "fixedcharge/fixedchargegenerationscreen.h"
#include "support/fixeddata.h"

#include "platform/activationhook.h"
#include "support/blink.h"
#include "support/modal.h"
#include "support/probe.h"
#include "support/textfit.h"
#include "ui/rangechoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace tv;

class FixedChargeGenerationScreenTest : public QObject {
    Q_OBJECT

private:
    struct Screen : test::Probe {
        test::FixedData data;
        test::ScreenContext sc{data.db()};
        std::unique_ptr<FixedChargeGenerationScreen> screen;
        Screen()
        {
            data.putResidents({{"010101101", "张三", "80"}, {"010101102", "李四", "60"}, {"020101101", "赵六", "70"}});
            data.putItems({{"0002", "01", "物业费", "30", "B.单价*月数"}});
            data.putMonthRow("010101101", "0002", {2});
            sc.platform.setToday(test::kFixedToday);
            screen = std::make_unique<FixedChargeGenerationScreen>(sc.ctx);
            screen->show();
            QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        }
        QWidget* probed() const override { return screen.get(); }
        QCheckBox* month(int m) { return get<QCheckBox>(QString("month%1").arg(m)); }
        using Probe::click;
        void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
        void choose(RangeLevel level, const QString& value) { get<RangeChoice>()->choose(level, value); }
        QComboBox* items() { return get<QComboBox>("items"); }
        void chooseItem(const QString& number) { items()->setCurrentIndex(items()->findData(number)); }
    };

private Q_SLOTS:
    // Community 01 chosen, 一月 and 二月 ticked: 张三 (二月 charged) is skipped, 李四 billed; one
    // billed resident offers quick payment, No refreshes the month boxes.
    void rangeRunWithOneBilledResident()
    {
        Screen s;
        s.choose(RangeLevel::Community, "01");
        s.chooseItem("0002");
        s.click(s.month(1));
        s.click(s.month(2));
        QCOMPARE(s.text("remark"), QString("2026年、一月、二月物业费60"));
        QCOMPARE(s.text("preview"), QString("01阳光 全部栋 全部单元 全部住户 每户收取60元 物业费"));
        s.sc.platform.queueAnswer(MessageBox::Ok);
        s.sc.platform.queueAnswer(MessageBox::Ok);
        s.sc.platform.queueAnswer(MessageBox::No);
        s.click("generate");
        const auto& shown = s.sc.platform.messages();
        QCOMPARE(shown.size(), std::size_t(3));
        QCOMPARE(shown[0],
                 (MessageBox{"确定要对所选择的范围的住户生成收费单据吗?", "录入确认", MessageBox::Icon::Warning,
                             MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok}));
        QCOMPARE(shown[1].text, QString("收费单据生成完成! 一共有1个住户产生了收费单据"));
        QCOMPARE(shown[2].text, QString("缴费成功,是否转到快速缴费窗口？,"));
        QCOMPARE(shown[2].buttons, MessageBox::Yes | MessageBox::No);
        QCOMPARE(s.data.billNumbers(), QStringList({"010101102202603150002100"}));
        QVERIFY(!s.month(1)->isChecked());
    }

    void yesOpensQuickPayment()
    {
        Screen s;
        s.choose(RangeLevel::Community, "02");
        QCOMPARE(s.items()->currentText(), QString("无收费项目")); // none in 02
        s.choose(RangeLevel::Community, "01");
        s.chooseItem("0002");
        s.choose(RangeLevel::Building, "01");
        s.choose(RangeLevel::Unit, "01");
        s.choose(RangeLevel::Room, "101");
        s.click(s.month(5));
        QCOMPARE(s.text("remark"), QString("2026年、五月物业费30"));
        s.sc.platform.queueAnswer(MessageBox::Ok);
        s.sc.platform.queueAnswer(MessageBox::Ok);
        s.sc.platform.queueAnswer(MessageBox::Yes);
        bool paymentOpened = false;
        test::onNextModal([&](QWidget* w) {
            paymentOpened = true;
            w->close();
        });
        s.click("generate");
        QTRY_VERIFY(paymentOpened);
        QCOMPARE(s.data.monthRow("010101101", "0002"), QString(".x..x....... 部分 正常 01010110120260002"));
    }

    // At opening no item is chosen: empty item boxes, unit price 0, no remark, the preview of the
    // whole estate. A chosen item stays chosen through a change of community that offers it
    // (with the boxes as the operator left them) and is dropped, boxes cleared, by one that does not.
    void openingStateAndTheItemThroughCommunityChanges()
    {
        Screen s;
        QCOMPARE(s.items()->currentIndex(), -1);
        QCOMPARE(s.text("preview"), QString("全部小区 全部栋 全部单元 全部住户"));
        QCOMPARE(s.text("price"), QString("0.00"));
        QCOMPARE(s.text("remark"), QString());
        QCOMPARE(s.text("itemName"), QString());
        s.click(s.month(1)); // no item: no name, no amount
        QCOMPARE(s.text("remark"), QString("2026年、一月"));
        QCOMPARE(s.text("preview"), QString("00全部小区 全部栋 全部单元 全部住户"));
        s.click(s.month(1));
        s.chooseItem("0002");
        QCOMPARE(s.text("price"), QString("30.00"));
        QCOMPARE(s.text("preview"), QString("00全部小区 全部栋 全部单元 全部住户 每户收取30元 物业费"));
        QLineEdit* price = s.box("price");
        price->clear();
        QTest::keyClicks(price, "35");
        s.choose(RangeLevel::Community, "01");
        QCOMPARE(s.items()->currentData().toString(), QString("0002"));
        QCOMPARE(s.text("price"), QString("35"));
        QCOMPARE(s.text("preview"), QString("01阳光 全部栋 全部单元 全部住户 每户收取35元 物业费"));
        s.choose(RangeLevel::Community, "02");
        QCOMPARE(s.items()->currentText(), QString("无收费项目"));
        QCOMPARE(s.text("itemName"), QString());
        QCOMPARE(s.text("price"), QString("0.00"));
        QCOMPARE(s.text("preview"), QString("02河畔 全部栋 全部单元 全部住户"));
    }

    // A room chosen while a level above it is at its "all" entry names nobody: every month is
    // locked and "确定" refuses, however many residents have that room number.
    void aRoomUnderAnAllEntryLocksEveryMonth()
    {
        Screen s;
        s.chooseItem("0002");
        QVERIFY(s.get<RangeChoice>()->choose(RangeLevel::Room, "101"));
        for (int m = 1; m <= 12; ++m)
            QVERIFY(!s.month(m)->isEnabled());
        s.click("generate");
        QCOMPARE(s.sc.platform.lastMessage(), (MessageBox{"你选择的月份有误,请重新选择!", "系统提示"}));
        QVERIFY(s.data.bills().empty());
    }

    // The chosen resident stays the same resident when the screen becomes active again, though
    // another community has the same room number: the amount by area is still his.
    void theChosenResidentSurvivesAnActivation()
    {
        Screen s;
        s.data.putItems({{"0004", "02", "保洁费", "30", "D.单价*面积*月数"}});
        s.data.putMonthRow("020101101", "0004", {});
        s.choose(RangeLevel::Community, "02");
        s.choose(RangeLevel::Building, "01");
        s.choose(RangeLevel::Unit, "01");
        s.choose(RangeLevel::Room, "101");
        s.chooseItem("0004");
        s.click(s.month(1));
        QCOMPARE(s.text("remark"), QString("2026年、一月保洁费2100")); // 30 × 1 × 70
        s.get<ActivationHook>()->fire();
        QCOMPARE(s.get<QComboBox>("roomChoice")->currentText(), QString("101号赵六"));
        s.click(s.month(1));
        QCOMPARE(s.text("remark"), QString("2026年、一月保洁费2100"));
        QCOMPARE(s.text("actual"), QString("2100.00"));
    }

    // The item box lists number and name in two columns, by the stored bytes of the name (GBK:
    // 电视费 before 物业费, against their code points), and shows the number; the prompt blinks
    // while no item is chosen and stays shown once one is.
    // The room list shows the residents' names whole; its tooltip holds the whole name.
    void theRoomListShowsTheNames()
    {
        Screen s;
        s.choose(RangeLevel::Community, "01");
        s.choose(RangeLevel::Building, "01");
        s.choose(RangeLevel::Unit, "01");
        auto* rooms = s.get<QTableView>("roomList");
        QVERIFY(test::columnShowsWhole(rooms, "姓名", "欧阳建国伟"));
        QVERIFY(test::columnShowsWhole(rooms, "房号", "101"));
        QCOMPARE(test::tipAt(rooms, 0, "姓名"), QString("张三"));
        QVERIFY(test::fitsSmallScreen(s.screen.get()));
    }

    // 金额单价 and 实收 show the largest amounts their fields hold whole (sign included, so that a
    // typed minus is seen before it is refused).
    void thePriceAndTheAmountShowWhole()
    {
        Screen s;
        QCOMPARE(test::cutBoxes(s.screen.get(), {{"price", "-9999999.99"}, {"actual", "-999999999.99"}}),
                 QStringList());
        QVERIFY(test::fitsSmallScreen(s.screen.get()));
    }

    // The blinking prompt keeps its place: the item list beside it stays where it is.
    void theItemListStaysBesideTheBlinkingPrompt()
    {
        Screen s;
        const QList<int> xs = test::neighbourOnBlinkTicks(s.screen.get(), s.get<QLabel>("itemPrompt"), s.items());
        QCOMPARE(xs.size(), 2);
        QCOMPARE(xs[0], xs[1]);
    }

    void itemListAndBlinkingPrompt()
    {
        Screen s;
        auto* prompt = s.get<QLabel>("itemPrompt");
        s.choose(RangeLevel::Community, "02");
        QCOMPARE(test::blinkPattern(s.screen.get(), prompt), QString("+-++-+"
                                                                     "+-+-++-"));
        s.data.putItems({{"0005", "01", "电视费", "12", "C.单价*年"}, {"0007", "02", "保安费", "5", "A.不使用公式"}});
        s.choose(RangeLevel::Community, "01");
        auto* items = s.get<QComboBox>("items");
        QStringList rows;
        for (int r = 0; r < items->count(); ++r)
            rows << items->model()->index(r, 1).data().toString() + "|" + items->model()->index(r, 2).data().toString();
        QCOMPARE(rows, (QStringList{"0005|电视费", "0002|物业费"}));
        auto* list = qobject_cast<QTableView*>(items->view());
        QVERIFY(list && list->isColumnHidden(0) && !list->isColumnHidden(1) && !list->isColumnHidden(2));
        s.chooseItem("0005");
        QCOMPARE(items->currentText(), QString("0005"));
        QCOMPARE(s.text("itemName"), QString("电视费"));
        QCOMPARE(test::blinkPattern(s.screen.get(), prompt), QString(13, QChar(u'+')));
    }

    // A minus sign typed into "实收" is refused before the confirmation, with the focus on the box,
    // and neither a bill nor a month mark is written.
    void aNegativeActualAmountWritesNothing()
    {
        Screen s;
        s.choose(RangeLevel::Community, "01");
        s.chooseItem("0002");
        s.click(s.month(1));
        QCOMPARE(s.text("actual"), QString("30.00"));
        const QByteArray before = s.data.bytes("2026/gdl") + s.data.bytes("2026/sfd");
        auto* actual = s.box("actual");
        actual->selectAll();
        QTest::keyClicks(actual, "-30");
        s.click("generate");
        QCOMPARE(s.sc.platform.messages().size(), std::size_t(1));
        QCOMPARE(s.sc.platform.lastMessage(), MessageBox{"实收金额不能为负数!请重新输入!"});
        QCOMPARE(QApplication::focusWidget(), actual);
        QCOMPARE(s.data.bytes("2026/gdl") + s.data.bytes("2026/sfd"), before);
        QVERIFY(s.data.bills().empty());
        QCOMPARE(s.data.monthRow("010101101", "0002"), QString(".x.......... 部分 正常 01010110120260002"));
    }

    // Single-resident mode: the charged month is locked; without a month row every month is.
    void singleResidentLocks()
    {
        Screen s;
        s.choose(RangeLevel::Community, "01");
        s.chooseItem("0002");
        s.choose(RangeLevel::Building, "01");
        s.choose(RangeLevel::Unit, "01");
        s.choose(RangeLevel::Room, "101");
        QVERIFY(s.month(1)->isEnabled());
        QVERIFY(!s.month(2)->isEnabled());
        s.choose(RangeLevel::Room, "102");
        QVERIFY(!s.month(1)->isEnabled());
        s.click("generate");
        QCOMPARE(s.sc.platform.lastMessage(), (MessageBox{"你选择的月份有误,请重新选择!", "系统提示"}));
        QVERIFY(s.data.bills().empty());
    }
};

QTEST_MAIN(FixedChargeGenerationScreenTest)
#include "fixedchargegenerationscreen_test.moc"
