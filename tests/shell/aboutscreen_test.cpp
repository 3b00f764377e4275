/*
 * Opens the about screen through its menu action and checks its looks, its text and how it closes.
 * The screen is modal, so a handler registered beforehand inspects it while it is open, stores
 * what it sees and clicks it shut. The comparisons run afterwards on the stored values.
 */
#include "support/mainwindowfixture.h"

#include "support/modal.h"
#include "support/probe.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

using namespace tv;

class AboutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // No title bar, centred, on top, the picture, "Tarvelo！" and the version with its build
    // day; "确定" is a text with the pointing hand that closes it. The toolbar is disabled
    // meanwhile.
    void aboutScreenShowsItselfAndClosesOnItsText()
    {
        test::MainWindowFixture f;
        f.window.show();
        // The starting values are the failing ones, toolbarEnabled = true included, so the test
        // cannot pass if the handler never runs.
        struct Seen {
            bool frameless = false, onTop = false, centred = false, picture = false, toolbarEnabled = true;
            QString title, version;
            Qt::CursorShape cursor = Qt::ArrowCursor;
            bool flat = false;
        } seen;
        // Must be registered before trigger() opens the screen. It only records, because a failing
        // QVERIFY in here would merely leave the lambda and the screen would stay open.
        test::onNextModal([&](QWidget* about) {
            const test::Probe p(about);
            seen.frameless = about->windowFlags() & Qt::FramelessWindowHint;
            seen.onTop = about->windowFlags() & Qt::WindowStaysOnTopHint;
            const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
            // Allows two pixels of horizontal and vertical offset together, since the centre of an
            // even width or height is rounded.
            seen.centred = (about->frameGeometry().center() - centre).manhattanLength() <= 2;
            const auto* picture = p.find<QLabel>("gybrj_picture");
            seen.picture = picture && !picture->pixmap().isNull();
            seen.title = p.text("gybrj_title");
            seen.version = p.text("gybrj_version");
            seen.toolbarEnabled = f.toolbar()->isEnabled();
            auto* ok = p.get<QPushButton>("gybrj_ok");
            seen.cursor = ok->cursor().shape();
            seen.flat = ok->isFlat() && ok->text() == QStringLiteral("确定");
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        f.action(QStringLiteral("maincd_gybrj"))->trigger();
        QCOMPARE(f.action(QStringLiteral("maincd_gybrj"))->text(), QStringLiteral("关于本软件"));
        QVERIFY(seen.frameless);
        QVERIFY(seen.onTop);
        QVERIFY(seen.centred);
        QVERIFY(seen.picture);
        QCOMPARE(seen.title, QStringLiteral("Tarvelo！"));
        // Matches, for example, "版本 1.2.3  编译日期 2026.03.09": a three-part number, one or more
        // blanks, then year, month and day with dots.
        QVERIFY2(QRegularExpression(QStringLiteral("^版本 \\d+\\.\\d+\\.\\d+ +编译日期 \\d{4}\\.\\d\\d\\.\\d\\d$"))
                     .match(seen.version)
                     .hasMatch(),
                 qPrintable(seen.version));
        QCOMPARE(seen.cursor, Qt::PointingHandCursor);
        QVERIFY(seen.flat);
        QVERIFY(!seen.toolbarEnabled);
        // QTRY_VERIFY keeps events running while it waits, so the toolbar may be enabled a little
        // after the screen closes.
        QTRY_VERIFY(f.toolbar()->isEnabled());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(AboutTest)
#include "aboutscreen_test.moc"
