#include "support/officedata.h"
#include "support/probe.h"

#include "metered/remarkbuilder.h"
#include "metered/remarkhandover.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tv;

class RemarkBuilderTest : public QObject, test::Probe {
    Q_OBJECT

    std::unique_ptr<test::OfficeData> tables;
    std::unique_ptr<test::ScreenContext> context;
    RemarkHandover handover;
    std::unique_ptr<RemarkBuilder> builder;

    QWidget* probed() const override { return builder.get(); }
    QString preview() { return text("preview"); }

private Q_SLOTS:
    void init()
    {
        tables = std::make_unique<test::OfficeData>();
        context = std::make_unique<test::ScreenContext>(tables->db());
        context->platform.setToday({2007, 3, 10});
        handover = RemarkHandover{"上次的备注", {}, "水费"};
        handover.beginBuild();
        builder = std::make_unique<RemarkBuilder>(context->ctx, handover);
        QVERIFY(test::showActive(builder.get()));
    }
    void cleanup()
    {
        builder.reset();
        context.reset();
        tables.reset();
    }

    void opensOnThisMonth()
    {
        QCOMPARE(builder->windowTitle(), QString("备注说明生成器"));
        QVERIFY(builder->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(builder->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(get<QRadioButton>("lastYear")->text(), QString("2006年"));
        QCOMPARE(get<QRadioButton>("nextYear")->text(), QString("2008年"));
        QVERIFY(get<QRadioButton>("thisYear")->isChecked());
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(get<QCheckBox>(QString("month%1").arg(m))->isChecked(), m == 3);
        QCOMPARE(preview(), QString("2007年三月份水费"));
        QCOMPARE(get("preview")->focusPolicy(), Qt::ClickFocus);
    }

    void composesFromTicksYearAndWholeYear_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("text");
        QTest::newRow("a second month") << QStringList{"month4"} << "2007年三月、四月份水费";
        QTest::newRow("last year keeps the months") << QStringList{"month4", "lastYear"} << "2006年三月、四月份水费";
        QTest::newRow("no month") << QStringList{"month3"} << "2007年份水费";
        QTest::newRow("whole year") << QStringList{"wholeYear"} << "2007年全年水费";
        QTest::newRow("whole year, one month off")
            << QStringList{"wholeYear", "month12"}
            << "2007年一月、二月、三月、四月、五月、六月、七月、八月、九月、十月、十一月份水费";
        QTest::newRow("whole year, then a year")
            << QStringList{"wholeYear", "nextYear"}
            << "2008年一月、二月、三月、四月、五月、六月、七月、八月、九月、十月、十一月、十二月份水费";
        QTest::newRow("whole year off") << QStringList{"wholeYear", "wholeYear"} << "";
    }
    void composesFromTicksYearAndWholeYear()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, text);
        for (const QString& c : clicks)
            click(c);
        QCOMPARE(preview(), text);
        click("ok");
        QCOMPARE(handover.bzsm, text);
    }

    void okHandsBackTheTrimmedPreviewAsTyped()
    {
        get<QLineEdit>("preview")->setText("  自己写的备注 ");
        click("ok");
        QCOMPARE(handover.bzsm, QString("自己写的备注"));
        QVERIFY(!builder->isVisible());
    }

    // It is left only by "确定" or "取消": Esc does nothing; "取消" gives back the previous remark.
    void cancelGivesBackThePreviousRemarkAndEscIsIgnored()
    {
        click("month4");
        QTest::keyClick(builder.get(), Qt::Key_Escape);
        QVERIFY(builder->isVisible());
        click("cancel");
        QCOMPARE(handover.bzsm, QString("上次的备注"));
        QVERIFY(!builder->isVisible());
    }
};

QTEST_MAIN(RemarkBuilderTest)
#include "remarkbuilder_test.moc"
