/*
 * Runs FakePlatform as a program would and checks its two halves: the scripted answers it returns
 * and the record it keeps of what was asked. Each test builds its own fake, so queues, records,
 * clock and exit state start fresh. Answers are queued before the calls that use them, and an
 * empty queue leads to a fixed fallback. The watched program test also needs the event loop,
 * because its callbacks arrive from there.
 */
#include "platform/fakeplatform.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace tv;

class FakePlatformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messagesAnswerFromQueueThenDefault();
    void dialogsAnswerFromQueueThenCancel();
    void watchedProgramsEndFromEventLoop();
    void printPreviewWritesPdf();
    void clockScreenAndExit();
};

void FakePlatformTest::messagesAnswerFromQueueThenDefault()
{
    FakePlatform fake;
    const MessageBox question{"删除吗?", "提示", MessageBox::Icon::Question, MessageBox::Yes | MessageBox::No,
                              MessageBox::No};
    const MessageBox note{"已保存", "信息", MessageBox::Icon::Information};
    fake.queueAnswer(MessageBox::Yes);

    // Uses up the single queued Yes, so the same question asked again falls back to No, its own
    // default button.
    QCOMPARE(fake.message(nullptr, question), MessageBox::Yes);
    QCOMPARE(fake.message(nullptr, question), MessageBox::No);
    QCOMPARE(fake.inform(nullptr, "已保存", "信息", MessageBox::Icon::Information), MessageBox::Ok);

    // inform() leaves the same record as message() would: it equals note, whose buttons and
    // default button were left unset.
    QCOMPARE(fake.messages(), (std::vector{question, question, note}));
    QVERIFY(fake.lastMessage() == note);
    fake.clearMessages();
    QVERIFY(fake.messages().empty());
    // With no messages left, lastMessage() gives a default-constructed box rather than failing.
    QVERIFY(fake.lastMessage() == MessageBox{});
}

void FakePlatformTest::dialogsAnswerFromQueueThenCancel()
{
    FakePlatform fake;
    fake.queueDirectory("/srv/backup");
    // An empty path is an answer too: it plays a cancelled dialog and takes its turn before the
    // real path. The directory queue is separate and does not consume it.
    fake.queueOpenFile("");
    fake.queueOpenFile("/srv/backup/a.b");

    QCOMPARE(fake.chooseDirectory(nullptr, "请选择目录", "/srv"), QString("/srv/backup"));
    QCOMPARE(fake.chooseDirectory(nullptr, "请选择目录", ""), QString());
    QCOMPARE(fake.chooseOpenFile(nullptr, "恢复", "备份文件 (*.b)", "恢复", "/srv"), QString());
    QCOMPARE(fake.chooseOpenFile(nullptr, "恢复", "备份文件 (*.b)", "恢复", "/srv"), QString("/srv/backup/a.b"));
    QCOMPARE(fake.chooseOpenFile(nullptr, "恢复", "备份文件 (*.b)", "恢复", "/srv"), QString());

    using D = FakePlatform::FileDialog;
    // Cancelled requests are recorded as well: two for directories, which have no filter or accept
    // text, then three equal ones for files.
    const D open{false, "恢复", "备份文件 (*.b)", "恢复", "/srv"};
    QCOMPARE(
        fake.fileDialogs(),
        (std::vector<D>{{true, "请选择目录", {}, {}, "/srv"}, {true, "请选择目录", {}, {}, ""}, open, open, open}));
}

void FakePlatformTest::watchedProgramsEndFromEventLoop()
{
    FakePlatform fake;
    fake.queueProgramResult({true, 2, "磁盘已满"});
    std::vector<ProgramResult> results;
    const auto record = [&](const ProgramResult& r) { results.push_back(r); };

    fake.startWatched("/opt/bfhf", {"a", "b c"}, "/data", record);
    fake.startWatched("/opt/bfhf", {}, "", record);
    fake.setDetachedStarts(false);
    QVERIFY(!fake.startDetached("/opt/hh", {"help.chm"}, "/opt"));
    // Nothing may be reported from inside startWatched(); the results come once QTRY_COMPARE runs
    // the event loop.
    QVERIFY(results.empty());

    QTRY_COMPARE(results.size(), size_t(2));
    QVERIFY(results[0].started);
    QCOMPARE(results[0].exitCode, 2);
    QCOMPARE(results[0].errorOutput, QString("磁盘已满"));
    // One result was queued for two starts, so the second counts as a program that could not
    // start.
    QVERIFY(!results[1].started);
    using P = FakePlatform::StartedProgram;
    QCOMPARE(fake.startedPrograms(), (std::vector<P>{{"/opt/bfhf", {"a", "b c"}, "/data", false},
                                                     {"/opt/bfhf", {}, "", false},
                                                     {"/opt/hh", {"help.chm"}, "/opt", true}}));
}

void FakePlatformTest::printPreviewWritesPdf()
{
    FakePlatform fake;
    QString seenFile;
    QPageLayout seenLayout;
    PrintPages pages;
    pages.layout = QPageLayout(QPageSize(QPageSize::B5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
    pages.count = 2;
    int painted = 0;
    // The cast is unchecked and holds only while the fake paints straight onto a QPrinter. Each
    // page overwrites the seen values, so they end up describing the last preview.
    pages.paint = [&](QPainter& painter, int page) {
        const auto* printer = static_cast<QPrinter*>(painter.device());
        seenFile = printer->outputFileName();
        seenLayout = printer->pageLayout();
        painter.drawText(100, 100, QStringLiteral("收费单 %1").arg(page));
        ++painted;
    };
    const auto isPdf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
    };

    fake.printPreview(nullptr, "收费单预览", pages);
    fake.printPreview(nullptr, "第二张", pages);
    // Must outlive the isPdf checks below, since its destructor deletes the folder with out.pdf in
    // it.
    QTemporaryDir dir;
    fake.setPreviewPdfPath(dir.filePath("out.pdf"));
    fake.printPreview(nullptr, "指定文件", pages);
    // Three previews of two pages each.
    QCOMPARE(painted, 6);

    const auto& previews = fake.printPreviews();
    QCOMPARE(previews.size(), size_t(3));
    QCOMPARE(previews[0].title, QString("收费单预览"));
    QVERIFY(previews[0].pdfPath != previews[1].pdfPath);
    QCOMPARE(previews[2].pdfPath, dir.filePath("out.pdf"));
    QCOMPARE(seenFile, previews[2].pdfPath);
    QCOMPARE(seenLayout.pageSize().id(), QPageSize::B5);
    QCOMPARE(seenLayout.orientation(), QPageLayout::Landscape);
    for (const auto& preview : previews)
        QVERIFY2(isPdf(preview.pdfPath), qPrintable(preview.pdfPath));
}

void FakePlatformTest::clockScreenAndExit()
{
    FakePlatform fake;
    QCOMPARE(fake.today(), QDate(2026, 3, 15));
    QCOMPARE(fake.now(), QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    QCOMPARE(fake.screenSize(), QSize(1024, 768));

    fake.setToday(QDate(2026, 12, 31));
    // setToday() keeps the time of day, here 10:00, while setNow() replaces both date and time.
    QCOMPARE(fake.now(), QDateTime(QDate(2026, 12, 31), QTime(10, 0)));
    fake.setNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5)));
    QCOMPARE(fake.today(), QDate(2027, 1, 1));
    fake.setScreenSize({800, 600});
    QCOMPARE(fake.screenSize(), QSize(800, 600));

    QVERIFY(!fake.exited());
    // Returns to the caller and only records the code, so the test process goes on.
    fake.exitProgram(3);
    QVERIFY(fake.exited());
    QCOMPARE(fake.exitCode(), std::optional<int>(3));
}

QTEST_MAIN(FakePlatformTest)
#include "fakeplatform_test.moc"
