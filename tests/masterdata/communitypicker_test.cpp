// The community picker: what each way out leaves in the hand-over, and the preview.
#include "support/officedata.h"
#include "support/probe.h"

#include "masterdata/communitypicker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace tv;
using namespace Qt::StringLiterals;

// Opens the community picker over three stored communities, optionally clicks a row, leaves by one
// of four routes and reads what the hand-over then holds. The hand-over starts at 02 while the
// picker opens on the first row, so 确定 without a click shows up as a change from 02 to 01. The
// three other routes must give 02 back, whatever was clicked before.
class CommunityPickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leavesTheChoiceOrThePreviousResult_data()
    {
        QTest::addColumn<int>("row");       // clicked before leaving; -1: none
        QTest::addColumn<QString>("leave"); // ok, cancel, escape, close
        QTest::addColumn<QString>("result");
        QTest::newRow("确定 at once: first row") << -1 << u"ok"_s << u"01"_s;
        QTest::newRow("确定 on a clicked row") << 2 << u"ok"_s << u"05"_s;
        QTest::newRow("取消") << 2 << u"cancel"_s << u"02"_s;
        QTest::newRow("Esc acts as 取消") << 2 << u"escape"_s << u"02"_s;
        QTest::newRow("any close acts as 取消") << 1 << u"close"_s << u"02"_s;
    }
    void leavesTheChoiceOrThePreviousResult()
    {
        QFETCH(int, row);
        QFETCH(QString, leave);
        QFETCH(QString, result);
        test::OfficeData data;
        data.putCommunities({{u"01"_s, u"阳光花园"_s, {}, {}, {}, {}, {}, {}},
                             {u"02"_s, u"月亮湾"_s, {}, {}, {}, {}, {}, {}},
                             {u"05"_s, u"星星城"_s, {}, {}, {}, {}, {}, {}}});
        test::ScreenContext s(data.db());
        PickerResult hand{u"02"_s, {}};
        // The pick is begun on the hand-over while it already holds 02, before the picker is built
        // on it.
        hand.beginPick();
        CommunityPicker picker(s.ctx, hand);
        QVERIFY(test::showActive(&picker));
        const test::Probe p(&picker);
        auto* list = p.get<QTableView>(u"list"_s);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(p.text(u"previewBox"_s), u"01号阳光花园"_s);
        // The title bar offers no close button, yet the window can still be closed by other means,
        // which the last data row does through close().
        QVERIFY(!(picker.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(picker.windowFlags() & Qt::WindowStaysOnTopHint);
        if (row >= 0) {
            // The click lands in column 1, but the preview joins both columns of that row: row 2
            // gives 05号星星城.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(row, 1)).center());
            QCOMPARE(p.text(u"previewBox"_s), list->model()->index(row, 0).data().toString() + u"号"_s +
                                                  list->model()->index(row, 1).data().toString());
        }
        if (leave == u"ok"_s)
            p.click(u"okButton"_s);
        else if (leave == u"cancel"_s)
            p.click(u"cancelButton"_s);
        else if (leave == u"escape"_s)
            QTest::keyClick(list, Qt::Key_Escape);
        else
            picker.close();
        QVERIFY(!picker.isVisible());
        QCOMPARE(hand.xqxz_xqh, result);
    }
};

QTEST_MAIN(CommunityPickerTest)
#include "communitypicker_test.moc"
