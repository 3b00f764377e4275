/*
 * Exercises QtPlatform with real Qt dialogs and real child processes. A dialog call returns only
 * when its box closes, so each dialog test first gives onNextModal a handler that notes what the
 * box shows and then closes it; the notes are compared after the call returns. Process tests start
 * programs directly and wait in the event loop for a callback or a file. One QtPlatform serves all
 * the tests, and the translations loaded by the last slot stay in the application, so the order of
 * the slots matters.
 */
#include "platform/qtplatform.h"
#include "support/modal.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace tv;
using tv::test::onNextModal;

// The message box table has columns of both enums, and test data passes through Qt's meta-type
// system.
Q_DECLARE_METATYPE(MessageBox::Icon)
Q_DECLARE_METATYPE(MessageBox::Button)

class QtPlatformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageBox_data();
    void messageBox();
    void messageBoxPlacement_data();
    void messageBoxPlacement();
    void openFileDialog();
    void directoryDialogStartsAtHomeWhenStartIsMissing();
    void watchedProgramReportsExitAndErrorOutput();
    void watchedProgramThatCannotStart();
    void detachedProgramRunsInWorkDir();
    // Installs Qt's Chinese texts for the rest of the run: last.
    void qtsOwnDialogsSpeakChinese();

private:
    QtPlatform platform;
};

// Besides plain clicks, the rows pin down what leaving without a choice means. Esc or closing
// gives Cancel if the box has it, otherwise No, otherwise Ok, whatever the default button is;
// Return presses the default.
void QtPlatformTest::messageBox_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<MessageBox::Button>("defaultButton");
    QTest::addColumn<MessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::Icon>("qtIcon");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("action"); // a button's text, or "esc", "close", "return"
    QTest::addColumn<MessageBox::Button>("expected");

    using B = MessageBox;
    using I = MessageBox::Icon;
    // In the order QStringList::sort() yields, by code unit and not by place in the box: 取 is
    // U+53D6, 否 U+5426, 是 U+662F, 确 U+786E.
    const QStringList ok{"确定"}, okCancel{"取消", "确定"}, yesNo{"否", "是"}, yesNoCancel{"取消", "否", "是"};
    // The cast matters: the column was declared int, and QTest rejects a value of another type.
    // Combined buttons are int already.
    QTest::newRow("ok, return") << int(B::Ok) << B::Ok << I::None << QMessageBox::NoIcon << ok << "确定"
                                << "return" << B::Ok;
    QTest::newRow("ok, esc") << int(B::Ok) << B::Ok << I::Information << QMessageBox::Information << ok << "确定"
                             << "esc" << B::Ok;
    QTest::newRow("ok cancel, click ok") << (B::Ok | B::Cancel) << B::Cancel << I::Question << QMessageBox::Question
                                         << okCancel << "取消"
                                         << "确定" << B::Ok;
    QTest::newRow("ok cancel, esc") << (B::Ok | B::Cancel) << B::Ok << I::Warning << QMessageBox::Warning << okCancel
                                    << "确定"
                                    << "esc" << B::Cancel;
    QTest::newRow("yes no, return on no")
        << (B::Yes | B::No) << B::No << I::Question << QMessageBox::Question << yesNo << "否"
        << "return" << B::No;
    QTest::newRow("yes no, click yes") << (B::Yes | B::No) << B::No << I::Critical << QMessageBox::Critical << yesNo
                                       << "否"
                                       << "是" << B::Yes;
    QTest::newRow("yes no, close box") << (B::Yes | B::No) << B::Yes << I::Question << QMessageBox::Question << yesNo
                                       << "是"
                                       << "close" << B::No;
    // Both No and Cancel are present and Yes is the default, yet closing must give Cancel.
    QTest::newRow("yes no cancel, close box")
        << (B::Yes | B::No | B::Cancel) << B::Yes << I::Question << QMessageBox::Question << yesNoCancel << "是"
        << "close" << B::Cancel;
}

void QtPlatformTest::messageBox()
{
    QFETCH(int, buttons);
    QFETCH(MessageBox::Button, defaultButton);
    QFETCH(MessageBox::Icon, icon);
    QFETCH(QMessageBox::Icon, qtIcon);
    QFETCH(QStringList, texts);
    QFETCH(QString, defaultText);
    QFETCH(QString, action);
    QFETCH(MessageBox::Button, expected);

    // Text that looks like markup must show as typed.
    const MessageBox box{"<b>金额</b> 不能为空!", "出错了", icon, buttons, defaultButton};
    bool checked = false;
    onNextModal([&](QWidget* w) {
        // Any other modal widget is closed at once so that message() can return; checked then
        // stays false and the test fails at the end.
        auto* mb = qobject_cast<QMessageBox*>(w);
        if (!mb)
            return (void)w->close();
        // A failing QCOMPARE returns from the function it stands in. The inner lambda limits that
        // return to the checks, so the code after it still runs.
        [&] {
            QCOMPARE(mb->text(), box.text);
            QCOMPARE(mb->textFormat(), Qt::PlainText);
            QCOMPARE(mb->windowTitle(), box.title);
            QCOMPARE(mb->icon(), qtIcon);
            QStringList shown;
            for (const QAbstractButton* b : mb->buttons())
                shown << b->text();
            // Button order differs between desktop styles, so only the set of texts is compared.
            shown.sort();
            QCOMPARE(shown, texts);
            QVERIFY(mb->defaultButton());
            QCOMPARE(mb->defaultButton()->text(), defaultText);
            checked = true;
        }();
        // Acts even when a check failed, so that the box never stays open.
        if (action == "esc")
            QTest::keyClick(mb, Qt::Key_Escape);
        else if (action == "return")
            QTest::keyClick(mb, Qt::Key_Return);
        else if (action == "close")
            mb->close();
        else
            for (QAbstractButton* b : mb->buttons())
                if (b->text() == action)
                    b->click();
    });

    // The handler runs inside this call, while the locals it captured by reference are still
    // alive.
    QCOMPARE(platform.message(nullptr, box), expected);
    QVERIFY(checked);
}

void QtPlatformTest::messageBoxPlacement_data()
{
    QTest::addColumn<bool>("parentShown");
    QTest::newRow("parent not shown yet: middle of the screen") << false;
    QTest::newRow("parent shown: middle of the parent") << true;
}

// A box opened from a screen's constructor (its window not shown yet) must not land in the
// screen's corner.
void QtPlatformTest::messageBoxPlacement()
{
    QFETCH(bool, parentShown);
    QWidget window;
    // Without a frame the centre is (189, 159), away from the middle of an ordinary screen, so the
    // two rows expect clearly different places.
    window.setGeometry(40, 60, 300, 200);
    // The box gets this child as its parent, not the window itself, so placement has to go by the
    // window the child belongs to.
    auto* inner = new QWidget(&window);
    if (parentShown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QPoint centre;
    onNextModal([&](QWidget* w) {
        centre = w->frameGeometry().center();
        w->close();
    });
    platform.message(inner, MessageBox{"小区号不能为空!", "出错了"});
    const QPoint expected =
        parentShown ? window.frameGeometry().center() : QGuiApplication::primaryScreen()->availableGeometry().center();
    // manhattanLength() adds both offsets: 2 across and 2 down still pass, 3 and 2 do not. The
    // slack absorbs integer rounding of the centres.
    QVERIFY2((centre - expected).manhattanLength() <= 4, qPrintable(QStringLiteral("centre %1,%2, expected %3,%4")
                                                                        .arg(centre.x())
                                                                        .arg(centre.y())
                                                                        .arg(expected.x())
                                                                        .arg(expected.y())));
}

void QtPlatformTest::openFileDialog()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("2026.b"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    bool checked = false;
    onNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog)
            return (void)w->close();
        [&] {
            QCOMPARE(dialog->windowTitle(), QString("恢复数据"));
            QCOMPARE(dialog->labelText(QFileDialog::Accept), QString("恢复"));
            QCOMPARE(dialog->labelText(QFileDialog::Reject), QString("取消"));
            QCOMPARE(dialog->nameFilters(), QStringList{"备份文件 (*.b)"});
            QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
            checked = true;
        }();
        dialog->selectFile(file.fileName());
        // accept() is virtual, so the call through QDialog still runs QFileDialog's version, which
        // takes over the selected file.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides accept()
    });
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(QFileInfo(platform.chooseOpenFile(nullptr, "恢复数据", "备份文件 (*.b)", "恢复", dir.path()))
                 .canonicalFilePath(),
             QFileInfo(file).canonicalFilePath());
    QVERIFY(checked);
}

void QtPlatformTest::directoryDialogStartsAtHomeWhenStartIsMissing()
{
    for (const QString& start : {QString(), QString("/no/such/dir")}) {
        // Declared inside the loop so that the second start cannot pass on values left by the
        // first.
        QString title, shownDir;
        onNextModal([&](QWidget* w) {
            title = w->windowTitle();
            if (auto* dialog = qobject_cast<QFileDialog*>(w))
                shownDir = dialog->directory().canonicalPath();
            w->close();
        });
        // Closing the chooser without a choice gives an empty string, not the directory it was
        // showing.
        QCOMPARE(platform.chooseDirectory(nullptr, "请选择备份目录", start), QString());
        QCOMPARE(title, QString("请选择备份目录"));
        QCOMPARE(shownDir, QDir::home().canonicalPath());
    }
}

// The script writes its working directory and first argument to stderr, a word to stdout, and
// exits with 3. The extra "sh" after the script becomes $0, which makes the next argument $1.
void QtPlatformTest::watchedProgramReportsExitAndErrorOutput()
{
    QTemporaryDir dir;
    std::optional<ProgramResult> result;
    // The argument with a space reaches the program as one word: no shell in between.
    platform.startWatched("/bin/sh",
                          {"-c", R"sh(printf '%s|%s' "$(pwd)" "$1" >&2; echo out; exit 3)sh", "sh", "备份 失败"},
                          dir.path(), [&](const ProgramResult& r) { result = r; });
    // startWatched() returns before the end is reported; the callback needs the event loop that
    // QTRY_VERIFY runs.
    QVERIFY(!result);
    QTRY_VERIFY(result);
    QVERIFY(result->started);
    QCOMPARE(result->exitCode, 3);
    // An exact match, so the "out" written to stdout must not be mixed in. The path is canonical
    // because pwd may print the resolved directory.
    QCOMPARE(result->errorOutput, QDir(dir.path()).canonicalPath() + "|备份 失败");
}

void QtPlatformTest::watchedProgramThatCannotStart()
{
    std::optional<ProgramResult> result;
    // A failed start comes through the same callback as a normal end, so a caller waiting for it
    // is not left hanging.
    platform.startWatched("/no/such/program", {}, QDir::tempPath(), [&](const ProgramResult& r) { result = r; });
    QTRY_VERIFY(result);
    QVERIFY(!result->started);
}

void QtPlatformTest::detachedProgramRunsInWorkDir()
{
    QTemporaryDir dir;
    // No callback tells when a detached program ends, so the test waits for a file. The script
    // writes part and then renames it, so done appears only with its full content. The relative
    // names land in dir only if the working directory was applied.
    QVERIFY(platform.startDetached("/bin/sh", {"-c", "printf '%s' \"$1\" > part && mv part done", "sh", "帮助 文件"},
                                   dir.path()));
    QFile done(dir.filePath("done"));
    QTRY_VERIFY(done.exists());
    QVERIFY(done.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(done.readAll()), QString("帮助 文件"));
    // Unlike a watched start, a detached one reports failure through its return value.
    QVERIFY(!platform.startDetached("/no/such/program", {}, dir.path()));
}

// The directory chooser (Qt's own dialog, not the desktop's) with the texts the program loads.
void QtPlatformTest::qtsOwnDialogsSpeakChinese()
{
    QVERIFY2(installQtChinese(*QCoreApplication::instance()),
             "qtbase_zh_CN.qm is not in Qt's translations path: install qt6-translations-l10n");
    QStringList buttons;
    QString lookIn;
    onNextModal([&](QWidget* w) {
        // Qt's dialog also holds buttons it keeps hidden, and their texts would upset the exact
        // comparison below.
        for (const QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible())
                buttons << b->text();
        // This object name belongs to the widgets inside Qt's own file dialog. A desktop dialog
        // has no such label, so lookIn would stay empty and the last comparison would fail.
        if (const auto* label = w->findChild<QLabel*>("lookInLabel"))
            lookIn = label->text();
        w->close();
    });
    platform.chooseDirectory(nullptr, "请选择备份目录", QDir::tempPath());
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"取消", "选择(&C)"}));
    QCOMPARE(lookIn, QString("查找范围："));
}

QTEST_MAIN(QtPlatformTest)
#include "qtplatform_test.moc"
