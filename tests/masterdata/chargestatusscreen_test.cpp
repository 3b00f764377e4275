// The charge status screen: the check on opening and its texts and colours, repair and stop on
// disk in the year of the run, a community without residents, the working bar's timer.
#include "support/chargedata.h"
#include "support/probe.h"

#include "masterdata/chargestatusscreen.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace tv;
using namespace Qt::StringLiterals;
using test::ChargeData;

namespace {

// Opens the screen on its own data and waits for the first check, so a test starts with a result
// on show. Members are destroyed in reverse order, so screen goes before the owner, context and
// data it was built with.
struct Opened : test::Probe {
    ChargeData data;
    test::ScreenContext s{data.db()};
    QWidget owner; // the charge item screen's place
    std::unique_ptr<ChargeStatusScreen> screen;

    explicit Opened(const QString& community = u"01"_s, const std::vector<ChargeData::MonthRow>& rows = {})
    {
        data.putResidents({ChargeData::resident(u"010101101"_s, u"张三"_s),
                           ChargeData::resident(u"010101102"_s, u"李四"_s),
                           ChargeData::resident(u"020101101"_s, u"王五"_s)});
        data.putMonthRows(rows);
        screen = std::make_unique<ChargeStatusScreen>(s.ctx, ChargeStatusHandOver{community, u"0001"_s}, &owner);
        // The waiting text is set before show(); the wait below ends when it changes, so no result
        // is read too early.
        QCOMPARE(text(), u"正在检测 - - - -"_s);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QTRY_VERIFY(text() != u"正在检测 - - - -"_s);
    }

    QWidget* probed() const override { return screen.get(); }
    QLabel* statusText() const { return get<QLabel>(u"statusText"_s); }
    using Probe::text;
    // Needs the using line above: this overload would otherwise hide Probe::text(name), which it
    // calls.
    QString text() const { return text(u"statusText"_s); }
    QFrame* bar() const { return get<QFrame>(u"statusBar"_s); }
    // The parameter hides the member, hence this->text(). The colour is looked for as
    // QColor::name() writes it, so 255,119,119 must appear in the style sheet as #ff7777.
    void showsResult(const QString& text, const QColor& colour) const
    {
        QCOMPARE(this->text(), text);
        QVERIFY(statusText()->isVisible());
        QCOMPARE(bar()->width(), 230);
        QVERIFY2(bar()->styleSheet().contains(colour.name()), qPrintable(bar()->styleSheet()));
    }
};

const QColor kRed{255, 119, 119}, kBlue{0, 0, 255}, kYellow{242, 231, 4}, kGrey{192, 192, 192};
// Thirteen: the paid state of the year, then its twelve months.
const QString kUnpaidYear = u" 未交"_s.repeated(13);

} // namespace

class ChargeStatusScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensWithTheStatusOfTheItem_data()
    {
        QTest::addColumn<QString>("first");  // status of 010101101's row, or none
        QTest::addColumn<QString>("second"); // status of 010101102's row, or none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("never started") << QString() << QString() << u"已停止收费"_s << kRed;
        QTest::newRow("all stopped") << u"停止"_s << u"停止"_s << u"已停止收费"_s << kRed;
        QTest::newRow("one missing") << u"正常"_s << QString() << u"收费状态异常"_s << kYellow;
        QTest::newRow("one stopped") << u"停止"_s << u"正常"_s << u"正常收费"_s << kBlue;
    }
    void opensWithTheStatusOfTheItem()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        std::vector<ChargeData::MonthRow> rows;
        // An empty status leaves the resident without a row, which differs from a row marked 停止:
        // one missing gives yellow, one stopped gives blue.
        if (!first.isEmpty())
            rows.push_back({u"010101101"_s, u"0001"_s, first});
        if (!second.isEmpty())
            rows.push_back({u"010101102"_s, u"0001"_s, second});
        Opened o(u"01"_s, rows);
        o.showsResult(text, colour);
        QVERIFY(o.s.platform.messages().empty());
        QCOMPARE(o.screen->windowTitle(), u"收费状态查询、设置"_s);
        QVERIFY(!o.screen->isModal());
    }

    // Each step starts from the rows the last one left. The screen opens with 010101102 missing;
    // stop changes the one existing row and adds none, and the recheck says stopped because no
    // running row is left.
    void repairStopAndRecheck()
    {
        Opened o(u"01"_s, {{u"010101101"_s, u"0001"_s, u"正常"_s, {1, 2}}});
        o.click("stopButton");
        o.showsResult(u"已停止收费"_s, kRed);
        QCOMPARE(o.data.monthRowsOnDisk(),
                 QStringList{u"01010110120260001 停止 部分 已交 已交"_s + u" 未交"_s.repeated(10)});
        o.click("recheckButton");
        o.showsResult(u"已停止收费"_s, kRed);

        // Row keys carry the year, so a repair that asked the clock again would write 2027 rows.
        o.s.platform.setNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5))); // past midnight: still the run's year
        o.click("repairButton");
        o.showsResult(u"正常收费"_s, kBlue);
        QCOMPARE(o.data.monthRowsOnDisk(),
                 (QStringList{u"01010110120260001 正常 部分 已交 已交"_s + u" 未交"_s.repeated(10),
                              u"01010110220260001 正常"_s + kUnpaidYear}));

        // Joins the two residents of community 01 while the screen is open, and has no row until
        // repair writes the third.
        o.data.putResidents({ChargeData::resident(u"010201101"_s, u"赵六"_s)});
        o.click("recheckButton");
        o.showsResult(u"收费状态异常"_s, kYellow);
        o.click("repairButton");
        QCOMPARE(o.data.monthRowsOnDisk().size(), 3);
        o.click("recheckButton");
        o.showsResult(u"正常收费"_s, kBlue);
    }

    // Opening and recheck bring one message each, hence two. Repair then shows 正常收费 though no row
    // is written, so that text does not come from a new check, which would find no residents.
    void aCommunityWithoutResidentsSaysSoAtEveryCheck()
    {
        Opened o(u"03"_s);
        o.showsResult(u"该小区无住户!"_s, kGrey);
        QCOMPARE(o.s.platform.lastMessage().text, u"该小区目前无住户,请先录入住户资料后再执行本操作"_s);
        o.click("recheckButton");
        QCOMPARE(o.s.platform.messages().size(), 2u);
        o.click("repairButton");
        o.showsResult(u"正常收费"_s, kBlue);
        QVERIFY(o.data.monthRowsOnDisk().isEmpty());
    }

    // The timer keeps running after the check, so its ticks must not blink the result or shrink
    // the bar. QTimer::timeout is a private signal and is therefore invoked by name; the direct
    // connection runs the three ticks before the comparison.
    void theTimerLeavesAResultAsItIs()
    {
        Opened o;
        auto* timer = o.get<QTimer>(u"workingTimer"_s);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 200);
        for (int i = 0; i < 3; ++i)
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
        o.showsResult(u"已停止收费"_s, kRed);
    }

    // The notes are compared with their line breaks, so new wording on the screen has to be
    // repeated here.
    void theNotes()
    {
        Opened o;
        const QString notes = o.text(u"notes"_s);
        QVERIFY(notes.startsWith(
            u"注意: 1、若收费状态异常，说明有部份住户没有在收费状态监测下,此时建议\n使用\"修复或开始收费\"功能加以修复。"_s));
        QVERIFY(notes.contains(u"2、新忝加的收费项目默认为停止状态，可点\"修复或开始收费\"按扭开始\n收费。"_s));
        QVERIFY(notes.endsWith(u"3、使用停止收费功能后，该收费项目将不在系统监测中。"_s));
    }
};

QTEST_MAIN(ChargeStatusScreenTest)
#include "chargestatusscreen_test.moc"
