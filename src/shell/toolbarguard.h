#pragma once
#include <QPointer>

class QObject;

namespace tv {
class MainToolbar;

// Keeps the toolbar disabled while it lives. Screens can overlap (basic settings and data
// maintenance are modeless), so the guards are counted: the toolbar is enabled again only when
// the last one goes.
class ToolbarGuard {
public:
    explicit ToolbarGuard(MainToolbar& toolbar);
    ~ToolbarGuard();
    ToolbarGuard(const ToolbarGuard&) = delete;
    ToolbarGuard& operator=(const ToolbarGuard&) = delete;

    // A guard that lives exactly as long as `screen`.
    static void attach(QObject& screen, MainToolbar& toolbar);

private:
    QPointer<MainToolbar> toolbar_;
};

} // namespace tv
