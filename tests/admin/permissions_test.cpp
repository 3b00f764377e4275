// Every guarded action of the program with its permission flag false: the refusal is the only
// thing that happens, and every file of the program directory stays byte for byte as it was.
#include "support/mainwindowfixture.h"
#include "support/probe.h"

#include "admin/datamaintenancescreen.h"
#include "fixedcharge/fixedchargedetailscreen.h"
#include "masterdata/chargeitemsscreen.h"
#include "masterdata/communitiesscreen.h"
#include "masterdata/residententryscreen.h"
#include "masterdata/residentsscreen.h"
#include "metered/meterreadingscreen.h"
#include "payment/paymenthistoryscreen.h"
#include "payment/paymentscreen.h"
#include "payment/quickpaymentscreen.h"
#include "payment/receiptreprintscreen.h"

#include <QDirIterator>
#include <QPushButton>
#include <QtTest>
#include <map>

namespace tv::test {
namespace {

using Make = QWidget* (*)(AppContext&, QWidget*);

// Gives screens built from a context and a parent a common function type, so that the table below
// can hold them as plain pointers. The parent owns the new screen.
template <class S> QWidget* make(AppContext& ctx, QWidget* parent) { return new S(ctx, parent); }
// This screen also needs a resident number, which the template can't pass on. The wrapper supplies
// one and keeps the common signature.
QWidget* makeQuickPaymentScreen(AppContext& ctx, QWidget* parent)
{
    return new QuickPaymentScreen(ctx, QStringLiteral("010101101"), parent);
}
// The same for a screen that needs a resident and a charge item.
QWidget* makeFixedChargeDetailScreen(AppContext& ctx, QWidget* parent)
{
    return new FixedChargeDetailScreen(ctx, QStringLiteral("010101101"), QStringLiteral("0003"), parent);
}

struct Guarded {
    const char* name;
    // A pointer to a member, so a row can name its flag without having a LoginState. The test
    // applies it to the login of its own fixture.
    bool LoginState::*flag;
    Make make;           // null: `trigger` is an action of the main window's menu or toolbar
    const char* trigger; // the button of the screen, or the action
    bool systemTitle;    // the refusal is titled "系统提示"
};

// An action that needs two permissions has two rows, one for each flag, because a run clears only
// one: the receipt reprint is tried without `wyjf` and again without `djdy`. A new guarded action
// needs a row here to be covered.
const Guarded kGuarded[] = {
    {"zhzllr 录入", &LoginState::zhz, make<ResidentEntryScreen>, "save", false},
    {"zhzlgl 增加", &LoginState::zhz, make<ResidentsScreen>, "addButton", false},
    {"zhzlgl 编辑", &LoginState::zhg, make<ResidentsScreen>, "editButton", false},
    {"zhzlgl 删除", &LoginState::zhs, make<ResidentsScreen>, "deleteButton", false},
    {"xqgl 增加", &LoginState::xqz, make<CommunitiesScreen>, "addButton", false},
    {"xqgl 编辑", &LoginState::xqg, make<CommunitiesScreen>, "editButton", false},
    {"xqgl 删除", &LoginState::xqs, make<CommunitiesScreen>, "deleteButton", false},
    {"sfxmgl 增加", &LoginState::sfxmz, make<ChargeItemsScreen>, "addButton", false},
    {"sfxmgl 编辑", &LoginState::sfxmg, make<ChargeItemsScreen>, "editButton", false},
    {"sfxmgl 删除", &LoginState::sfxms, make<ChargeItemsScreen>, "deleteButton", false},
    {"chaobiao 录入", &LoginState::cbdj, make<MeterReadingScreen>, "save", false},
    {"sfck 交费", &LoginState::wyjf, make<PaymentScreen>, "action", false},
    {"ksjf 交费", &LoginState::wyjf, makeQuickPaymentScreen, "action", false},
    {"dy_sfd_ls 打印 without wyjf", &LoginState::wyjf, make<ReceiptReprintScreen>, "action", false},
    {"dy_sfd_ls 打印 without djdy", &LoginState::djdy, make<ReceiptReprintScreen>, "action", false},
    {"jfjlcx 补打收据 without wyjf", &LoginState::wyjf, make<PaymentHistoryScreen>, "reprint", false},
    {"jfjlcx 补打收据 without djdy", &LoginState::djdy, make<PaymentHistoryScreen>, "reprint", false},
    {"gdlmx 对所选月份交费", &LoginState::gddj, makeFixedChargeDetailScreen, "collect", true},
    {"menu 交费情况", &LoginState::tjhz, nullptr, "maincd_chax", false},
    {"menu 固定类交费预览", &LoginState::tjhz, nullptr, "maincd_gdlyl", false},
    {"toolbar button 8", &LoginState::tjhz, nullptr, "toolbar1_chax", false},
    {"toolbar button 9", &LoginState::tjhz, nullptr, "toolbar1_gdlyl", false},
    {"sjwf 备份所有数据", &LoginState::sjbf, make<DataMaintenanceScreen>, "backupButton", true},
    {"sjwf 恢复所有数据", &LoginState::sjhf, make<DataMaintenanceScreen>, "restoreButton", true},
    {"sjwf 确定清空先中项目", &LoginState::xtcs, make<DataMaintenanceScreen>, "resetButton", true},
};

// Every file under the program directory with its bytes.
std::map<QString, QByteArray> files(const QString& root)
{
    std::map<QString, QByteArray> out;
    // Hidden files and subdirectories are included, so a stray lock or temporary file would show
    // up as well.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // The key is the full path. Comparing two of these maps therefore finds files that were
        // added or removed as well as changed bytes. A file that can't be opened stays in the map
        // under a fixed text, so that it isn't taken for a missing one.
        out[f.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    }
    return out;
}

} // namespace

class PermissionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedWithNothingWritten_data()
    {
        // The rows pass an index into kGuarded, since an int needs no registration with Qt's
        // meta-type system as the struct would.
        QTest::addColumn<int>("guarded");
        for (int i = 0; i < int(std::size(kGuarded)); ++i)
            QTest::newRow(kGuarded[i].name) << i;
    }
    void refusedWithNothingWritten()
    {
        QFETCH(int, guarded);
        const Guarded& g = kGuarded[guarded];
        MainWindowFixture f;
        // All flags are set first and then one is cleared, so the refusal can only be due to the
        // flag named in the row.
        for (int i = 0; i < LoginState::kFlagCount; ++i)
            *f.ctx.login.flag(i) = true;
        f.ctx.login.*g.flag = false;
        f.window.show();
        QWidget* screen = g.make ? g.make(f.ctx, &f.window) : nullptr;
        // Lets the screen finish opening. Messages and file changes from that phase are not the
        // subject here, so the messages are cleared and the files recorded only after it.
        QCoreApplication::processEvents();
        f.fake.clearMessages();
        const auto before = files(f.dir.path());

        if (screen)
            test::Probe(screen).get<QPushButton>(g.trigger)->click();
        else
            f.action(QLatin1String(g.trigger))->trigger();
        // Work that the click put off until the event loop runs is done here, before the checks,
        // so that a late write or dialog is caught too.
        QCoreApplication::processEvents();

        // One message, the refusal itself. A second one would mean that the action went on or
        // asked something first.
        QCOMPARE(f.fake.messages().size(), 1u);
        QCOMPARE(f.fake.lastMessage(), (MessageBox{QStringLiteral("权限不足,请与管理员联系!"),
                                                   g.systemTitle ? QStringLiteral("系统提示") : QString()}));
        QVERIFY(f.fake.fileDialogs().empty());
        QVERIFY(f.fake.startedPrograms().empty());
        QVERIFY(f.fake.printPreviews().empty());
        // A dialog left open would mean that the action had begun in spite of the refusal.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(files(f.dir.path()) == before);
        // The screen goes before the fixture whose context it uses. For a row that triggers an
        // action of the main window the pointer is null, and delete does nothing. If a check above
        // fails and returns early, the window deletes the screen as its parent.
        delete screen;
    }
};

} // namespace tv::test

QTEST_MAIN(tv::test::PermissionsTest)
#include "permissions_test.moc"
