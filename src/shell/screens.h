#pragma once
#include <QObject>
#include <QPointer>
#include <map>

class QDialog;
class QWidget;

namespace tv {
struct AppContext;
class Toolbar1;

// The screens that the main menu and the toolbar open.
enum class Screen {
    Zhzllr,   // resident entry
    Zhzlgl,   // resident management
    Xqgl,     // communities
    Chaobiao, // meter reading
    Gdlsf,    // fixed-charge bill generation
    Sfck,     // payment
    Sfxmgl,   // charge items
    Chax,     // payment status query
    Gdlyl,    // fixed-charge overview
    Jfjlcx,   // payment history
    DySfdLs,  // receipt reprint
    Xqqh,     // current-community switch
    Glysz,    // administrators
    Jbsz,     // basic settings
    Sjwf,     // data maintenance
    Gybrj,    // about
    Skrb,     // the day's takings
};

// The one way the menu and the toolbar open a screen, so the two cannot differ: the screen's
// permission check, its modality, and the toolbar guard it holds while it is open.
class ScreenOpener : public QObject {
public:
    // `mainWindow` is the parent of every screen; the opener is its child.
    ScreenOpener(AppContext& ctx, QWidget& mainWindow, Toolbar1& toolbar);

    void open(Screen screen);
    // The screen's own name, "zhzllr" …; every screen carries it as its objectName.
    static QString name(Screen screen);

private:
    AppContext& ctx_;
    QWidget& main_;
    Toolbar1& toolbar_;
    std::map<Screen, QPointer<QDialog>> modeless_; // open modeless screens, one of each
};

} // namespace tv
