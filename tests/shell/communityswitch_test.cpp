// The current-community switch through its widgets: the grid ordered by number, the colours,
// the preview, "确定" and "取消", and a window that cannot be moved or closed by a close box.
#include "session/appcontext.h"
#include "shell/communityswitch.h"
#include "support/loginfixture.h"

#include "platform/fakeplatform.h"
#include "store/database.h"
#include "support/probe.h"
#include "support/programdir.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace tv;

namespace {

// The order of the members matters: db opens the path of dir, and ctx is built from fake and db.
// Destruction runs the other way, so the database is gone before its directory is removed.
struct Office {
    test::ProgramDir dir;
    FakePlatform fake;
    Database db{dir.path()};
    AppContext ctx{fake, db, QStringLiteral("2026"), {}};

    // Fills three communities and a login that already stands on 01, so a test can tell a changed
    // state from an untouched one. The name of 01 is stored with a leading blank, while the login
    // and the expected preview have it without.
    Office()
    {
        // Table order differs from number order.
        test::addCommunity(db, "03", QStringLiteral("西区"), QStringLiteral("西路3号"));
        test::addCommunity(db, "01", QStringLiteral(" 阳光小区"), QStringLiteral("幸福路1号"));
        test::addCommunity(db, "02", QStringLiteral("东区"), QStringLiteral("东路2号"));
        ctx.login.xqh = QStringLiteral("01");
        ctx.login.xqm = QStringLiteral("阳光小区");
        ctx.login.gly = QStringLiteral("王管理");
    }
};

} // namespace

class CommunitySwitchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gridPreviewAndColours()
    {
        Office o;
        CommunitySwitch x(o.ctx);
        const test::Probe p(&x);
        // Focus is checked below, and QApplication::focusWidget() reports a widget only while its
        // window is active, so showing alone would not be enough.
        QVERIFY(test::showActive(&x));
        QCOMPARE(x.windowTitle(), QStringLiteral("当前小区切换"));
        QVERIFY(x.isModal());
        QVERIFY(x.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(x.windowFlags() & Qt::FramelessWindowHint); // no title bar to drag, no close box
        QStringList labels;
        for (const QLabel* l : x.findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("当前小区切换")));
        QVERIFY(labels.contains(QStringLiteral("请选择小区")));

        QTableWidget* g = p.get<QTableWidget>("xqqh_grid");
        QCOMPARE(QApplication::focusWidget(), g);
        QStringList headers, numbers;
        for (int c = 0; c < g->columnCount(); ++c)
            headers << g->horizontalHeaderItem(c)->text();
        // The rows were added as 03, 01, 02, so the sequence 01, 02, 03 can only come from sorting
        // by number. Column 2 of the last row is checked as well, to show that the address moved
        // along with its number.
        for (int r = 0; r < g->rowCount(); ++r)
            numbers << g->item(r, 0)->text();
        QCOMPARE(headers, (QStringList{"小区号", "小区名", "小区地址"}));
        QCOMPARE(numbers, (QStringList{"01", "02", "03"}));
        QCOMPARE(g->item(2, 2)->text(), QStringLiteral("西路3号"));

        // It opens on the current community; moving the highlight moves the preview.
        QCOMPARE(g->currentRow(), 0);
        // The preview is the number, 号 and the name, here without the leading blank the name was
        // stored with.
        QCOMPARE(p.text("xqqh_preview"), QStringLiteral("01号阳光小区"));
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(p.text("xqqh_preview"), QStringLiteral("02号东区"));
        QVERIFY(p.box("xqqh_preview")->isReadOnly());

        // Both palette groups are checked because Qt paints with Inactive when the window loses
        // activation, and the highlighted row has to keep its colour then.
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(g->palette().color(group, QPalette::Highlight), QColor(249, 155, 155));
            QCOMPARE(g->palette().color(group, QPalette::Base), QColor(244, 243, 221));
        }
    }

    // Qt Test runs the function of the same name without _data once for each row here. All three
    // rows move the highlight to 03; only the one with 确定 may bring that choice into the login.
    void okSetsTheCommunityCancelLeavesTheState_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("xqh");
        QTest::addColumn<QString>("xqm");
        QTest::newRow("确定") << "ok"
                              << "03"
                              << "西区";
        QTest::newRow("取消") << "cancel"
                              << "01"
                              << "阳光小区";
        QTest::newRow("Esc") << "esc"
                             << "01"
                             << "阳光小区";
    }
    void okSetsTheCommunityCancelLeavesTheState()
    {
        QFETCH(QString, how);
        QFETCH(QString, xqh);
        QFETCH(QString, xqm);
        Office o;
        CommunitySwitch x(o.ctx);
        const test::Probe p(&x);
        x.show();
        // Row 2 is community 03, 西区. The column is of no importance, since the choice is a whole
        // row.
        p.get<QTableWidget>("xqqh_grid")->setCurrentCell(2, 1);
        // The key goes to the grid, where the focus would be, so this also shows that the grid
        // lets Esc through to the dialog.
        if (how == u"esc")
            QTest::keyClick(p.get<QTableWidget>("xqqh_grid"), Qt::Key_Escape);
        else
            p.get<QPushButton>(how == u"ok" ? "xqqh_ok" : "xqqh_cancel")->click();
        QVERIFY(!x.isVisible());
        QCOMPARE(o.ctx.login.xqh, xqh);
        QCOMPARE(o.ctx.login.xqm, xqm);
        QCOMPARE(o.ctx.login.gly, QStringLiteral("王管理")); // nothing else changes
    }

    // A refused close request must not lock the user in: close() returns false and the window
    // stays, yet 确定 still closes it with Accepted. A change to the handling of close events has to
    // keep these two paths apart.
    void aCloseRequestIsRefused()
    {
        Office o;
        CommunitySwitch x(o.ctx);
        const test::Probe p(&x);
        x.show();
        QVERIFY(!x.close());
        QVERIFY(x.isVisible());
        p.get<QPushButton>("xqqh_ok")->click();
        QVERIFY(!x.isVisible());
        QCOMPARE(x.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(CommunitySwitchTest)
#include "communityswitch_test.moc"
