#pragma once
#include "settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLayout;
class QLineEdit;
class QWidget;

namespace tv {

struct AppContext;

// The basic settings screen "系统基本设置" (modeless): auto-login, the resolution check, the
// background and the receipt settings of the settings row.
class BasicSettingsScreen : public QDialog {
    Q_OBJECT
public:
    explicit BasicSettingsScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    // The parts of the window, from the top: the auto-login and start-up options, the
    // receipt's settings, the buttons.
    void buildStartOptions();
    QLayout* buildReceiptForm();
    QLayout* buildButtons();
    void showSettings(); // the stored settings in the boxes
    void confirm();
    void nextBackground();

    AppContext& ctx_;
    Settings settings_;
    bool credentialKept_ = false;
    QCheckBox *autoLogin_, *checkResolution_, *rotate_;
    QWidget* autoPanel_;
    QLineEdit *userName_, *password_, *lines_, *title_;
    QComboBox *community_, *paper_;
};

} // namespace tv
