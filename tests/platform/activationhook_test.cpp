#include "platform/activationhook.h"

#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace tv;

namespace {
// What the window system reports when a window gains or loses activation.
void deliver(QWidget* w, QEvent::Type type)
{
    QEvent e(type);
    QApplication::sendEvent(w, &e);
}
} // namespace

class ActivationHookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsOnOpeningAfterChildrenAndOnReturnOnly()
    {
        QDialog screen;
        int runs = 0;
        ActivationHook hook(&screen, [&] { ++runs; });

        screen.show();
        QCOMPARE(runs, 1); // opening
        screen.hide();
        screen.show();
        QCOMPARE(runs, 1); // once only

        QDialog child(&screen);
        QTimer::singleShot(0, &child, &QDialog::reject);
        hook.execChild(child);
        QCOMPARE(runs, 2);                        // after the child closed
        deliver(&screen, QEvent::WindowActivate); // the window system's echo of that
        QCOMPARE(runs, 2);

        // One of the screen's own message boxes takes the activation and gives it back.
        QMessageBox box(&screen);
        box.show();
        QApplication::setActiveWindow(&box);
        deliver(&screen, QEvent::WindowDeactivate);
        box.close();
        deliver(&screen, QEvent::WindowActivate);
        QCOMPARE(runs, 2);

        // The operator goes to another window of the program and comes back.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        deliver(&screen, QEvent::WindowDeactivate);
        deliver(&screen, QEvent::WindowActivate);
        QCOMPARE(runs, 3);
    }

    void modelessChildClosingRunsTheHook()
    {
        QDialog screen;
        int runs = 0;
        ActivationHook hook(&screen, [&] { ++runs; });
        screen.show();
        auto* child = new QDialog(&screen);
        child->setAttribute(Qt::WA_DeleteOnClose);
        hook.watchChild(child);
        child->show();
        child->close();
        QTRY_COMPARE(runs, 2);
    }

    // The screen already active again when its modeless child is gone: nothing is left to skip,
    // so the operator's next return from another window still runs the hook.
    void aReturnAfterAChildThatClosedLateStillRuns()
    {
        QDialog screen;
        int runs = 0;
        ActivationHook hook(&screen, [&] { ++runs; });
        screen.show();
        QApplication::setActiveWindow(&screen);
        QTRY_VERIFY(screen.isActiveWindow());
        auto* child = new QDialog(&screen);
        hook.watchChild(child);
        delete child; // gone after the screen had its activation back
        QCOMPARE(runs, 2);
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        deliver(&screen, QEvent::WindowDeactivate);
        QApplication::setActiveWindow(&screen);
        deliver(&screen, QEvent::WindowActivate);
        QCOMPARE(runs, 3);
    }
};

QTEST_MAIN(ActivationHookTest)
#include "activationhook_test.moc"
