#pragma once
// The blinking captions of the screens: their timer ticked by hand.
#include <QApplication>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace tv::test {

// Stops the screen's blink timer and ticks it 1003 times; what `caption` showed on ticks 1-6
// and 997-1003, "+" shown and "-" hidden. Empty when the screen has no 200 ms blink timer.
inline QString blinkPattern(QWidget* screen, QWidget* caption)
{
    auto* timer = screen->findChild<QTimer*>(QStringLiteral("blinkTimer"));
    if (!timer || timer->interval() != 200)
        return {};
    timer->stop();
    QString seen;
    for (int tick = 1; tick <= 1003; ++tick) {
        QMetaObject::invokeMethod(timer, "timeout");
        if (tick <= 6 || tick >= 997)
            seen += caption->isHidden() ? '-' : '+';
    }
    return seen;
}

// Where `neighbour` stands on a tick that hides `caption` and on one that shows it again: the
// caption keeps its place, so both are the same. Empty when the caption never blinks.
inline QList<int> neighbourOnBlinkTicks(QWidget* screen, QWidget* caption, QWidget* neighbour)
{
    auto* timer = screen->findChild<QTimer*>(QStringLiteral("blinkTimer"));
    if (!timer)
        return {};
    timer->stop();
    QList<int> xs;
    for (const bool hidden : {true, false}) {
        for (int tick = 0; tick < 6 && caption->isHidden() != hidden; ++tick)
            QMetaObject::invokeMethod(timer, "timeout");
        if (caption->isHidden() != hidden)
            return {};
        QApplication::processEvents(); // the layout moves what it moves
        xs << neighbour->mapTo(screen, QPoint(0, 0)).x();
    }
    return xs;
}

} // namespace tv::test
