#pragma once
#include <QPointer>

class QObject;

namespace tv {
class Toolbar1;

// Keeps the toolbar disabled while it lives. Screens can overlap (basic settings and data
// maintenance are modeless), so the guards are counted: the toolbar is enabled again only when
// the last one goes.
class ToolbarGuard {
public:
    explicit ToolbarGuard(Toolbar1& toolbar);
    ~ToolbarGuard();
    ToolbarGuard(const ToolbarGuard&) = delete;
    ToolbarGuard& operator=(const ToolbarGuard&) = delete;

    // A guard that lives exactly as long as `screen`.
    static void attach(QObject& screen, Toolbar1& toolbar);

private:
    QPointer<Toolbar1> toolbar_;
};

} // namespace tv
