#pragma once
// Acting on modal windows in screen tests: a modal window runs its own event loop, so the test
// schedules what to do with it before the call that opens it.
#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tv::test {

// Calls `action` with the next modal window that becomes active (one other than the modal
// window active now), looking every 10 ms; gives up with a warning after `timeoutMs`.
inline void onNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000)
{
    auto* timer = new QTimer(qApp);
    const QPointer<QWidget> current = QApplication::activeModalWidget();
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool found = modal && modal != current;
        if (!found && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (found)
            action(modal);
        else
            qWarning("onNextModal: no new modal window within %d ms", timeoutMs);
    });
    timer->start(10);
}

} // namespace tv::test
