/*
 * Climbs from a screen, itself included, through its parents to the nearest DesktopWindow, or
 * returns null.
 */
#include "desktopwindow.h"

#include <QWidget>

namespace tv {

DesktopWindow* DesktopWindow::of(QWidget* screen)
{
    for (QWidget* w = screen; w; w = w->parentWidget())
        if (auto* window = dynamic_cast<DesktopWindow*>(w))
            return window;
    return nullptr;
}

} // namespace tv
