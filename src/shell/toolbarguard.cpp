/*
 * Counts the live guards in the toolbar's openScreens_: with two screens open the count is 2, and
 * closing one leaves 1 and the toolbar disabled.
 */
#include "toolbarguard.h"
#include "maintoolbar.h"

namespace tv {

ToolbarGuard::ToolbarGuard(MainToolbar& toolbar) : toolbar_(&toolbar)
{
    ++toolbar.openScreens_;
    toolbar.setEnabled(false);
}

ToolbarGuard::~ToolbarGuard()
{
    // A toolbar destroyed first leaves the pointer null, and the count is not touched.
    if (toolbar_ && --toolbar_->openScreens_ == 0)
        toolbar_->setEnabled(true);
}

void ToolbarGuard::attach(QObject& screen, MainToolbar& toolbar)
{
    // Dies with the screen, as the screen's child.
    struct Holder : QObject {
        Holder(QObject& parent, MainToolbar& t) : QObject(&parent), guard(t) {}
        ToolbarGuard guard;
    };
    new Holder(screen, toolbar);
}

} // namespace tv
