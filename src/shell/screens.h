#pragma once
#include <QObject>
#include <QPointer>
#include <map>

class QDialog;
class QWidget;

namespace tv {
struct AppContext;
class MainToolbar;

// The screens that the main menu and the toolbar open, each with the form code it carries as
// its objectName.
enum class Screen {
    ResidentEntry,         // zhzllr
    Residents,             // zhzlgl
    Communities,           // xqgl
    MeterReading,          // chaobiao
    FixedChargeGeneration, // gdlsf
    Payment,               // sfck
    ChargeItems,           // sfxmgl
    PaymentStatus,         // chax
    FixedChargeOverview,   // gdlyl
    PaymentHistory,        // jfjlcx
    ReceiptReprint,        // dy_sfd_ls
    CommunitySwitch,       // xqqh
    Administrators,        // glysz
    BasicSettings,         // jbsz
    DataMaintenance,       // sjwf
    About,                 // gybrj
    Takings,               // skrb
    Dashboard,             // tjtb
    ResidentImport,        // zhzldr
    ReadingImport,         // cbsjdr
};

// The one way the menu and the toolbar open a screen, so the two cannot differ: the screen's
// permission check, its modality, and the toolbar guard it holds while it is open.
class ScreenOpener : public QObject {
public:
    // `mainWindow` is the parent of every screen; the opener is its child.
    ScreenOpener(AppContext& ctx, QWidget& mainWindow, MainToolbar& toolbar);

    void open(Screen screen);
    // The screen's own name, "zhzllr" …; every screen carries it as its objectName.
    static QString name(Screen screen);

private:
    AppContext& ctx_;
    QWidget& main_;
    MainToolbar& toolbar_;
    std::map<Screen, QPointer<QDialog>> modeless_; // open modeless screens, one of each
};

} // namespace tv
