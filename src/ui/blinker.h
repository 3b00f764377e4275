#pragma once
#include <QObject>
#include <functional>

class QTimer;
class QWidget;

namespace tv {

// A caption that blinks while the operator has not yet made a choice: a timer ticks every
// 200 ms and counts 1…1000, then 0 again; while `waiting` holds, the caption is hidden on ticks
// where the count is a multiple of 3 and shown on the others; otherwise it stays shown. A hidden
// caption keeps its place.
class Blinker : public QObject {
    Q_OBJECT
public:
    Blinker(QWidget* caption, std::function<bool()> waiting, int count = 1);

private:
    void tick();

    QWidget* caption_;
    std::function<bool()> waiting_;
    int count_;
};

} // namespace tv
