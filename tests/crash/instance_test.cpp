// One copy of the program per program directory: a second start, while another process holds
// the lock, says so and touches no file; a lock left by a killed process blocks nothing.
#include "childrun.h"

#include "platform/fakeplatform.h"
#include "shell/startup.h"
#include "support/modal.h"
#include "support/programdir.h"

#include <QDialog>
#include <QDirIterator>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>

using namespace tv;

namespace {

// Every file and directory of the program directory: contents, size and modification time.
QStringList everything(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo& f = it.fileInfo();
        QByteArray sum;
        if (f.isFile()) {
            QFile file(f.filePath());
            file.open(QIODevice::ReadOnly);
            sum = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        }
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(QDir(dir).relativeFilePath(f.filePath()))
                   .arg(f.size())
                   .arg(f.lastModified().toMSecsSinceEpoch())
                   .arg(QString::fromLatin1(sum));
    }
    out.sort();
    return out;
}

} // namespace

class InstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondStartSaysSoAndTouchesNoFile()
    {
        test::ProgramDir p;
        crash::Child first({QStringLiteral("hold-lock"), p.path()});
        const QStringList before = everything(p.path());
        FakePlatform fake;
        Startup second(fake, p.path());
        QCOMPARE(second.run(), std::optional<int>(1));
        QCOMPARE(int(fake.messages().size()), 1);
        QCOMPARE(fake.lastMessage().text, QStringLiteral("程序已在运行!"));
        QCOMPARE(everything(p.path()), before);
    }

    void lockOfAKilledProgramBlocksNothing()
    {
        test::ProgramDir p;
        {
            crash::Child killed({QStringLiteral("hold-lock"), p.path()});
            killed.killAt(0, 0);
            const crash::ChildRun run = killed.wait();
            QVERIFY(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL);
        }
        QVERIFY(QFileInfo::exists(p.file("tarvelo.lock")));
        FakePlatform fake;
        Startup next(fake, p.path());
        bool setupShown = false;
        test::onNextModal([&](QWidget* w) { // no administrator yet: the first-run setup
            setupShown = true;
            qobject_cast<QDialog*>(w)->reject();
        });
        QCOMPARE(next.run(), std::optional<int>(0));
        QVERIFY(setupShown);
        for (const MessageBox& m : fake.messages())
            QVERIFY2(m.text != QStringLiteral("程序已在运行!"), qPrintable(m.text));
    }
};

QTEST_MAIN(InstanceTest)
#include "instance_test.moc"
