/*
 * Opens a screen from a table row that fixes its form code, modality, toolbar use, permission and
 * constructor. open() looks the row up, tests the permission, brings an already open modeless
 * screen forward, and otherwise builds the dialog under the main window. A modal dialog runs in
 * exec() and may ask to be built again; a modeless one is shown and remembered in modeless_, whose
 * pointers go null when the dialog is deleted. A StoreError thrown while a dialog is being built
 * ends in a message box.
 */
#include "screens.h"

#include "aboutscreen.h"
#include "communityswitch.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "toolbarguard.h"

#include "admin/administratorsscreen.h"
#include "admin/basicsettingsscreen.h"
#include "admin/datamaintenancescreen.h"
#include "fixedcharge/fixedchargegenerationscreen.h"
#include "fixedcharge/fixedchargeoverviewscreen.h"
#include "masterdata/chargeitemsscreen.h"
#include "masterdata/communitiesscreen.h"
#include "masterdata/residententryscreen.h"
#include "masterdata/residentimportscreen.h"
#include "masterdata/residentsscreen.h"
#include "metered/meterreadingscreen.h"
#include "metered/readingimportscreen.h"
#include "payment/paymenthistoryscreen.h"
#include "payment/paymentscreen.h"
#include "payment/receiptreprintscreen.h"
#include "query/dashboardscreen.h"
#include "query/paymentstatusscreen.h"
#include "query/takingsscreen.h"
#include "ui/listscreen.h"

#include "platform/platform.h"
#include "store/storeerror.h"

#include <QDialog>
#include <optional>

namespace tv {

namespace {

using Make = QDialog* (*)(AppContext&, QWidget* parent);

// Gives the screen classes one plain function signature, so that the constexpr table can hold a
// pointer to it; a class needs a constructor taking (AppContext&, QWidget*).
template <class S> QDialog* make(AppContext& ctx, QWidget* parent) { return new S(ctx, parent); }

enum Opening { Modal, Modeless };
enum Toolbar { LocksToolbar, LeavesToolbar };

struct ScreenInfo {
    Screen screen;
    const char* name;
    Opening opening;
    Toolbar toolbar;
    std::optional<Permission> permission; // tested before the screen opens; none: nothing
    Make make;
};

// Rows are found by their `screen` value, so their order is free, but a new enumerator needs a row
// here or info() runs into Q_UNREACHABLE, which is undefined behaviour.
constexpr ScreenInfo kScreens[] = {
    {Screen::ResidentEntry, "zhzllr", Modal, LocksToolbar, std::nullopt, make<ResidentEntryScreen>},
    {Screen::Residents, "zhzlgl", Modal, LocksToolbar, std::nullopt, make<ResidentsScreen>},
    {Screen::Communities, "xqgl", Modal, LocksToolbar, std::nullopt, make<CommunitiesScreen>},
    {Screen::MeterReading, "chaobiao", Modal, LocksToolbar, std::nullopt, make<MeterReadingScreen>},
    {Screen::FixedChargeGeneration, "gdlsf", Modal, LocksToolbar, std::nullopt, make<FixedChargeGenerationScreen>},
    {Screen::Payment, "sfck", Modal, LocksToolbar, std::nullopt, make<PaymentScreen>},
    {Screen::ChargeItems, "sfxmgl", Modal, LocksToolbar, std::nullopt, make<ChargeItemsScreen>},
    {Screen::PaymentStatus, "chax", Modal, LocksToolbar, Permission::ViewStatistics, make<PaymentStatusScreen>},
    {Screen::FixedChargeOverview, "gdlyl", Modal, LocksToolbar, Permission::ViewStatistics,
     make<FixedChargeOverviewScreen>},
    {Screen::PaymentHistory, "jfjlcx", Modal, LocksToolbar, std::nullopt, make<PaymentHistoryScreen>},
    {Screen::ReceiptReprint, "dy_sfd_ls", Modal, LocksToolbar, std::nullopt, make<ReceiptReprintScreen>},
    {Screen::CommunitySwitch, "xqqh", Modal, LeavesToolbar, std::nullopt, make<CommunitySwitch>},
    {Screen::Administrators, "glysz", Modal, LocksToolbar, std::nullopt, make<AdministratorsScreen>},
    {Screen::BasicSettings, "jbsz", Modeless, LocksToolbar, std::nullopt, make<BasicSettingsScreen>},
    {Screen::DataMaintenance, "sjwf", Modeless, LocksToolbar, std::nullopt, make<DataMaintenanceScreen>},
    {Screen::About, "gybrj", Modal, LocksToolbar, std::nullopt, make<AboutScreen>},
    {Screen::Takings, "skrb", Modal, LocksToolbar, std::nullopt, make<TakingsScreen>},
    {Screen::Dashboard, "tjtb", Modal, LocksToolbar, Permission::ViewStatistics, make<DashboardScreen>},
    {Screen::ResidentImport, "zhzldr", Modal, LocksToolbar, Permission::AddResidents, make<ResidentImportScreen>},
    {Screen::ReadingImport, "cbsjdr", Modal, LocksToolbar, Permission::EnterMeterBills, make<ReadingImportScreen>},
};

// The reference points into the static table, so open() can keep it across the nested event loop
// of exec().
const ScreenInfo& info(Screen screen)
{
    for (const ScreenInfo& s : kScreens)
        if (s.screen == screen)
            return s;
    Q_UNREACHABLE();
}

} // namespace

ScreenOpener::ScreenOpener(AppContext& ctx, QWidget& mainWindow, MainToolbar& toolbar)
    : QObject(&mainWindow), ctx_(ctx), main_(mainWindow), toolbar_(toolbar)
{
}

QString ScreenOpener::name(Screen screen) { return QString::fromLatin1(info(screen).name); }

void ScreenOpener::open(Screen screen)
{
    const ScreenInfo& s = info(screen);
    if (s.permission && !permitted(ctx_, *s.permission, &main_))
        return;
    // The entry of a closed modeless screen stays in the map with a null pointer, hence the second
    // test; such a screen is built anew and its entry overwritten.
    if (const auto open = modeless_.find(screen); open != modeless_.end() && open->second) {
        // A modeless screen is open once; asking again brings it to the front.
        open->second->raise();
        open->second->activateWindow();
        return;
    }

    // A list screen closed by "取消" asks to be opened afresh, dropping everything typed.
    for (;;) {
        QDialog* dialog = nullptr;
        try {
            dialog = s.make(ctx_, &main_);
        } catch (const StoreError& e) { // a table the screen needs cannot be read
            ctx_.platform.message(&main_,
                                  MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
            return;
        }
        // exec() honours this too: it deletes the dialog before returning, so `dialog` must not be
        // used after that call and a reopen starts with a new one.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setObjectName(name(screen));
        // The guard is the dialog's child, so it is released when the dialog is deleted, whichever
        // way the screen was closed.
        if (s.toolbar == LocksToolbar)
            ToolbarGuard::attach(*dialog, toolbar_);
        if (s.opening == Modeless) {
            modeless_[screen] = dialog;
            dialog->show();
            return;
        }
        // With kReopen the row's constructor runs again, but the permission is not tested a second
        // time.
        if (dialog->exec() != ListScreen::kReopen)
            return;
    }
}

} // namespace tv
