#pragma once
#include <QToolBar>

namespace tv {
struct MainActions;

// The toolbar toolbar1: eleven picture buttons with their tips and status-bar texts, docked at
// the top of the main window. While a screen opened from it (or from the menu) is open, the
// toolbar is disabled: every such screen holds a ToolbarGuard.
class MainToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit MainToolbar(QWidget* parent = nullptr);

    // The buttons, with their pictures taken from `imgDir`.
    void addButtons(const QString& imgDir, const MainActions& actions);

private:
    friend class ToolbarGuard;
    int openScreens_ = 0;
};

} // namespace tv
