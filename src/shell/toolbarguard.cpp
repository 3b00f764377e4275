#include "toolbarguard.h"
#include "toolbar.h"

namespace tv {

ToolbarGuard::ToolbarGuard(Toolbar1& toolbar) : toolbar_(&toolbar)
{
    ++toolbar.openScreens_;
    toolbar.setEnabled(false);
}

ToolbarGuard::~ToolbarGuard()
{
    if (toolbar_ && --toolbar_->openScreens_ == 0)
        toolbar_->setEnabled(true);
}

void ToolbarGuard::attach(QObject& screen, Toolbar1& toolbar)
{
    // Dies with the screen, as the screen's child.
    struct Holder : QObject {
        Holder(QObject& parent, Toolbar1& t) : QObject(&parent), guard(t) {}
        ToolbarGuard guard;
    };
    new Holder(screen, toolbar);
}

} // namespace tv
