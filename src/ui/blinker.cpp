/*
 * Shows and hides a caption from a repeating timer; the blinker is a child of the caption and the
 * timer a child of the blinker, so all end together.
 */
#include "blinker.h"

#include "formwidgets.h"

#include <QTimer>
#include <QWidget>

namespace tv {

Blinker::Blinker(QWidget* caption, std::function<bool()> waiting, int count)
    : QObject(caption), caption_(caption), waiting_(std::move(waiting)), count_(count)
{
    keepPlaceWhenHidden(caption);
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("blinkTimer"));
    connect(timer, &QTimer::timeout, this, &Blinker::tick);
    timer->start(200);
}

void Blinker::tick()
{
    // Around the wrap the caption is hidden at 999, shown at 1000 and hidden again at 0.
    count_ = count_ >= 1000 ? 0 : count_ + 1;
    caption_->setVisible(!waiting_() || count_ % 3 != 0);
}

} // namespace tv
