#pragma once
// Acting on modal windows in screen tests: a modal window runs its own event loop, so the test
// schedules what to do with it before the call that opens it.
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tv::test {

// Calls `action` with the next modal window that becomes active (one other than the modal
// window active now), looking every 10 ms; gives up with a warning after `timeoutMs` (long, so that
// a modal slow to open on a loaded machine is still answered instead of left open).
inline void onNextModal(std::function<void(QWidget*)> action, int timeoutMs = 30000)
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

// The operator goes to another window of the program and comes back to `screen`, as the window
// system reports it; `screen` is the active window afterwards.
inline void comeBackFromAnotherWindow(QWidget* screen)
{
    const auto deliver = [screen](QEvent::Type type) {
        QEvent e(type);
        QApplication::sendEvent(screen, &e);
    };
    // The activation the window system still owes the screen (the echo of a child's closing)
    // arrives first.
    QApplication::setActiveWindow(screen);
    QVERIFY(QTest::qWaitForWindowActive(screen));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    deliver(QEvent::WindowDeactivate);
    deliver(QEvent::WindowActivate);
    QApplication::setActiveWindow(screen);
}

} // namespace tv::test
