#include "fixedcharge/fixedchargedetailscreen.h"
#include "support/fixeddata.h"

#include "support/modal.h"
#include "support/probe.h"
#include "support/textfit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tv;

class FixedChargeDetailScreenTest : public QObject {
    Q_OBJECT

private:
    struct Screen : test::Probe {
        test::FixedData data;
        test::ScreenContext sc{data.db()};
        QPointer<FixedChargeDetailScreen> screen;
        explicit Screen(const QString& resident = "010101101", const QString& item = "0002")
        {
            data.putResidents({{"010101101", "张三", "80"}});
            data.putItems({{"0002", "01", "物业费", "1.5", "D.单价*面积*月数"}});
            data.putMonthRow("010101101", "0002", {2});
            data.putMonthRow("010101101", "0003", {}); // of an item sfxm no longer holds
            sc.platform.setToday(test::kFixedToday);
            screen = new FixedChargeDetailScreen(sc.ctx, resident, item);
            screen->show();
            QVERIFY(QTest::qWaitForWindowActive(screen));
        }
        ~Screen() { delete screen; }
        QWidget* probed() const override { return screen; }
    };

private Q_SLOTS:
    // 三季度 of a D item: 1.5 × 3 × 80; the charged 二月 is locked and so is 全年.
    void quarterBuildsRemarkAndAmount()
    {
        Screen s;
        QVERIFY(!s.get("month2")->isEnabled());
        QVERIFY(!s.get("period6")->isEnabled());
        QVERIFY(s.get("period0")->isEnabled());
        QCOMPARE(s.text("amount"), QString("1.50"));
        s.click("period2");
        QVERIFY(s.ticked("month7") && s.ticked("month8") && s.ticked("month9"));
        QCOMPARE(s.text("remark"), QString("收取2026年三季度 物业费"));
        QCOMPARE(s.text("amount"), QString("360.00"));
        // 一季度 holds the charged 二月: the click leaves it unticked and the months as they were.
        s.click("period0");
        QVERIFY(!s.ticked("period0"));
        QVERIFY(s.ticked("month7"));
        QVERIFY(s.sc.platform.messages().empty());
    }

    // The amount to collect, the item's price and the resident's area show the largest values
    // their fields hold whole, and the screen fits 1024x768.
    void theAmountsShowWhole()
    {
        Screen s;
        QCOMPARE(test::cutBoxes(s.screen,
                                {{"amount", "999999999.99"}, {"itemPrice", "9999.99"}, {"residentArea", "9999.99"}}),
                 QStringList());
        QVERIFY(test::fitsSmallScreen(s.screen));
    }

    // Collection: confirmation, message, bill and months on disk, quick payment; the return
    // from quick payment closes the screen.
    void collectionGoesOnToQuickPayment()
    {
        Screen s;
        s.click("month1");
        QCOMPARE(s.text("remark"), QString("收取2026年 一月 物业费"));
        s.box("amount")->setText("37.5");
        s.sc.platform.queueAnswer(MessageBox::Ok);
        bool paymentOpened = false;
        test::onNextModal([&](QWidget* w) {
            paymentOpened = true;
            w->close();
        });
        s.click("collect");
        QTRY_VERIFY(paymentOpened);
        const auto& shown = s.sc.platform.messages();
        QCOMPARE(shown.size(), std::size_t(2));
        QCOMPARE(shown[0].text, QString("确认要对张三收取38元的物业费吗?"));
        QCOMPARE(shown[0].title, QString("交费确认"));
        QCOMPARE(shown[1].text, QString("收费单据生成完成! 一共有1个住户产生了收费单据\n下面转入收费窗口!"));
        QCOMPARE(s.data.monthRow("010101101", "0002"), QString("xx.......... 部分 正常 01010110120260002"));
        QCOMPARE(s.data.bills().size(), std::size_t(1));
        QCOMPARE(s.data.bills()[0].amount, QString("37.50"));
        QTRY_VERIFY(s.screen.isNull() || !s.screen->isVisible());
    }

    void refusalsKeepTheScreen()
    {
        Screen s;
        s.click("collect");
        QCOMPARE(s.sc.platform.lastMessage().text, QString("你选择的范围有误,请重新选择!"));
        QCOMPARE(s.sc.platform.lastMessage().title, QString("系统提示"));
        s.click("month3");
        QLineEdit* amount = s.box("amount");
        amount->clear();
        QTest::keyClicks(amount, "1a2.345"); // a number of two decimals at most
        QCOMPARE(amount->text(), QString("12.34"));
        amount->setText("0");
        s.click("collect");
        QCOMPARE(s.sc.platform.lastMessage().text, QString("收取费用数值错误! 请重新设置"));
        s.sc.ctx.login.gddj = false;
        s.click("collect");
        QCOMPARE(s.sc.platform.lastMessage().text, QString("权限不足,请与管理员联系!"));
        QVERIFY(s.screen->isVisible());
        QVERIFY(s.data.bills().empty());
    }

    void aMissingResidentIsReportedAndTheScreenStays()
    {
        Screen s("010101109");
        QTRY_COMPARE(s.sc.platform.lastMessage().text, QString("数据错误!没有找到该住户的数据!"));
        QCOMPARE(s.sc.platform.lastMessage().title, QString("系统提示"));
        QCOMPARE(s.text("amount"), QString("0.00"));
        QVERIFY(s.screen->isVisible());
        QVERIFY(!s.get("month1")->isEnabled());
    }

    // Item and resident both missing: each lookup says so. With the item gone from sfxm the
    // remark is still built, without a name, and the amount stays as it is.
    void eachMissingLookupSaysSo()
    {
        {
            Screen both("010101109", "0009");
            QTRY_COMPARE(both.sc.platform.messages().size(), std::size_t(2));
            for (const MessageBox& m : both.sc.platform.messages())
                QCOMPARE(m, (MessageBox{"数据错误!没有找到该住户的数据!", "系统提示"}));
        }
        Screen noItem("010101101", "0003");
        QTRY_COMPARE(noItem.sc.platform.messages().size(), std::size_t(1));
        QVERIFY(noItem.get("month1")->isEnabled());
        noItem.click("month1");
        QCOMPARE(noItem.text("remark").trimmed(), QString("收取2026年 一月"));
    }
};

QTEST_MAIN(FixedChargeDetailScreenTest)
#include "fixedchargedetailscreen_test.moc"
