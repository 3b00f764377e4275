#include "platform/busydialog.h"

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <stdexcept>

using namespace tv;

class BusyDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // While the work runs on its thread the screen waits with its windows repainting: after a
    // moment the application-modal dialog shows the progress, cannot be closed by Esc or a close
    // request, and a click on the screen's button does nothing, then or afterwards.
    void longWorkShowsAnUnclosableDialogAndHoldsInput()
    {
        QWidget screen;
        auto* button = new QPushButton(QStringLiteral("确定"), &screen);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        std::atomic<bool> release = false;
        BusyProgress progress;
        bool seen = false;
        bool modal = false, closable = true, stayedOpen = false;
        QString bar;
        QTimer probe;
        connect(&probe, &QTimer::timeout, [&] {
            auto* busy = screen.findChild<BusyDialog*>("busyDialog");
            if (!busy || !busy->isVisible() || seen)
                return;
            seen = true;
            modal = busy->windowModality() == Qt::ApplicationModal;
            closable = busy->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(busy, Qt::Key_Escape);
            busy->close();
            stayedOpen = busy->isVisible();
            progress.total = 40;
            progress.done = 10;
            QTimer::singleShot(250, [&] {
                bar = busy->findChild<QProgressBar*>()->text();
                release = true;
            });
        });
        probe.start(20);
        int worked = 0;
        runBusy(
            &screen, QStringLiteral("正在生成收费单据,请稍候……"),
            [&] {
                while (!release)
                    QThread::msleep(5);
                ++worked;
            },
            &progress);
        QCOMPARE(worked, 1);
        QVERIFY(seen);
        QVERIFY(modal);
        QVERIFY(!closable);
        QVERIFY(stayedOpen);
        QCOMPARE(bar, QStringLiteral("25%"));
        QVERIFY(!screen.findChild<BusyDialog*>()); // gone with the work
        QTest::qWait(50);
        QCOMPARE(clicks, 0);
        QTest::mouseClick(button, Qt::LeftButton); // input reaches the screen again
        QCOMPARE(clicks, 1);
    }

    // Short work ends before any dialog shows; what the work throws reaches the caller.
    void shortWorkAndFailures()
    {
        QWidget screen;
        int worked = 0;
        runBusy(&screen, QStringLiteral("请稍候"), [&] { ++worked; });
        QCOMPARE(worked, 1);
        QVERIFY(!screen.findChild<BusyDialog*>());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runBusy(&screen, QStringLiteral("请稍候"),
                                                             [] { throw std::runtime_error("磁盘空间不足"); }));
    }
};

QTEST_MAIN(BusyDialogTest)
#include "busydialog_test.moc"
