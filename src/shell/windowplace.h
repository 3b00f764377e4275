#pragma once
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tv {

// Puts a top-level window in the middle of the screen at its size hint.
inline void centreOnScreen(QWidget* w)
{
    w->adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

// Puts a top-level window just below `above`, centred under it, when the screen has room for it
// there; otherwise in the middle of the screen.
inline void placeBelow(QWidget* w, const QWidget* above)
{
    centreOnScreen(w);
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!above || !above->isVisible() || !s)
        return;
    const QRect a = above->frameGeometry();
    const QPoint topLeft(a.center().x() - w->width() / 2, a.bottom() + 16);
    if (s->availableGeometry().contains(QRect(topLeft, w->frameGeometry().size())))
        w->move(topLeft);
}

} // namespace tv
