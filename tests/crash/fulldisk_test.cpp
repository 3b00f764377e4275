// Every write action on a small filesystem that has filled up, and on a read-only data
// directory. Needs root to mount a tmpfs of 2 MB; skipped with a note otherwise. Run by
// scripts/fulldisk, not by CTest.
#include "actions.h"
#include "datastate.h"
#include "fixture.h"

#include "platform/fakeplatform.h"
#include "shell/startup.h"
#include "store/storeerror.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace tv;
using namespace tv::crash;

namespace {

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A tmpfs of `size` mounted on a fresh directory for the life of the object.
class SmallFilesystem {
public:
    explicit SmallFilesystem(const QString& where, const char* size = "2m") : dir_(where)
    {
        QDir().mkpath(dir_);
        mounted_ = ::geteuid() == 0 && run(QStringLiteral("/bin/mount"),
                                           {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(size), "tmpfs", dir_});
    }
    ~SmallFilesystem()
    {
        if (mounted_)
            run(QStringLiteral("/bin/umount"), {dir_});
    }
    bool mounted() const { return mounted_; }
    bool makeReadOnly() { return run(QStringLiteral("/bin/mount"), {"-o", "remount,ro", dir_}); }
    qint64 freeBytes() const
    {
        struct statvfs s;
        return ::statvfs(QFile::encodeName(dir_).constData(), &s) == 0 ? qint64(s.f_bavail) * s.f_frsize : -1;
    }
    // Fills the filesystem but for about `leave` bytes.
    void fill(qint64 leave)
    {
        const QString path = dir_ + QStringLiteral("/filler");
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        for (const int chunk : {65536, 4096, 512, 1}) {
            const QByteArray b(chunk, 'x');
            while (::write(fd, b.constData(), size_t(chunk)) == chunk) {}
        }
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - leave)), 0);
        ::fsync(fd);
        ::close(fd);
    }
    void empty() { QFile::remove(dir_ + QStringLiteral("/filler")); }

private:
    QString dir_;
    bool mounted_ = false;
};

const char* const kSkipNote = "skipped: mounting a small tmpfs needs root (scripts/fulldisk runs this as root)";

// Every file under data/, byte for byte.
std::map<QString, QByteArray> filesOf(const QString& dir)
{
    std::map<QString, QByteArray> out;
    const QDir data(dir + QStringLiteral("/data"));
    QDirIterator it(data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        out[data.relativeFilePath(f.fileName())] = f.readAll();
    }
    return out;
}

class FullDisk : public testing::TestWithParam<QString> {};

std::vector<QString> writeActions()
{
    std::vector<QString> out;
    for (const Action& a : actions())
        out.push_back(a.name);
    return out;
}

} // namespace

// With no room left, or only a little, an action either ends as it would with room to spare, or
// says in Chinese that the disk is full and leaves every table as it was (or, failing after its
// commit point, says that the next start completes it — and the next start does).
TEST_P(FullDisk, SaysSoAndLeavesTheTablesAsTheyWere)
{
    const Action& action = *findAction(GetParam());
    QTemporaryDir work;
    const QString pristine = work.filePath(QStringLiteral("pristine")), done = work.filePath(QStringLiteral("done"));
    makeProgramDir(pristine, 2);
    if (action.prepare)
        action.prepare(pristine);
    copyTree(pristine, done);
    action.run(done, action.today);
    const DataState after = startUpAndRead(done, action.today);

    SmallFilesystem fs(work.filePath(QStringLiteral("small")));
    if (!fs.mounted())
        GTEST_SKIP() << kSkipNote;
    for (const qint64 leave : {0, 4096, 16384, 65536, 262144}) {
        SCOPED_TRACE(leave);
        const QString dir = work.filePath(QStringLiteral("small/p"));
        QDir(dir).removeRecursively();
        copyTree(pristine, dir);
        const auto before = filesOf(dir);
        fs.fill(leave);
        QString message;
        try {
            action.run(dir, action.today);
        } catch (const std::exception& e) { // the store's errors, and the archiver's
            message = QString::fromUtf8(e.what());
        }
        if (message.isEmpty()) {
            fs.empty();
            EXPECT_EQ(startUpAndRead(dir, action.today), after);
            continue;
        }
        EXPECT_TRUE(message.contains(QStringLiteral("磁盘空间不足"))) << message.toStdString();
        const bool completesAtStart = message.contains(QStringLiteral("启动时将完成"));
        if (!completesAtStart) {
            EXPECT_EQ(filesOf(dir), before) << message.toStdString();
        }
        fs.empty();
        const DataState next = startUpAndRead(dir, action.today);
        if (completesAtStart) {
            EXPECT_EQ(next, after);
        }
        std::printf("[fulldisk] %s, %lld bytes left: %s\n", qPrintable(action.name), static_cast<long long>(leave),
                    qPrintable(message.section(QLatin1Char('\n'), 0, 0)));
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, FullDisk, testing::ValuesIn(writeActions()),
                         [](const testing::TestParamInfo<QString>& i) {
                             return QString(i.param).replace('-', '_').toStdString();
                         });

// A program directory that cannot be written: the start-up says so before it writes anything,
// and every action refuses with a clear message, leaving the files as they were.
TEST(ReadOnlyData, StartupSaysSoAndActionsRefuse)
{
    QTemporaryDir work;
    const QString dir = work.filePath(QStringLiteral("p"));
    SmallFilesystem fs(dir, "8m");
    if (!fs.mounted())
        GTEST_SKIP() << kSkipNote;
    makeProgramDir(dir, 2);
    ASSERT_TRUE(fs.makeReadOnly());
    const auto before = filesOf(dir);

    FakePlatform fake;
    Startup s(fake, dir);
    EXPECT_EQ(s.run(), std::optional<int>(1));
    ASSERT_EQ(fake.messages().size(), 1u);
    EXPECT_TRUE(fake.lastMessage().text.contains(QStringLiteral("只读"))) << fake.lastMessage().text.toStdString();

    for (const Action& a : actions()) {
        if (a.prepare)
            continue; // their starting state cannot be made on a read-only directory
        QString message;
        try {
            a.run(dir, a.today);
        } catch (const StoreError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(QStringLiteral("只读"))) << a.name.toStdString() << ": " << message.toStdString();
        std::printf("[readonly] %s: %s\n", qPrintable(a.name), qPrintable(message.section(QLatin1Char('\n'), 0, 0)));
    }
    EXPECT_EQ(filesOf(dir), before);
}

// data/ on a filesystem of its own (another disk, a mounted share): tables are replaced and
// backups restored by renames between data/ and the program directory, which cannot cross
// filesystems, so the start-up refuses the layout before it writes anything.
TEST(DataOnItsOwnFilesystem, StartupRefusesItAndWritesNothing)
{
    QTemporaryDir work;
    const QString dir = work.filePath(QStringLiteral("p"));
    makeProgramDir(dir, 2);
    const QString pristine = work.filePath(QStringLiteral("pristine"));
    copyTree(dir, pristine);
    QDir(dir + QStringLiteral("/data")).removeRecursively();
    SmallFilesystem data(dir + QStringLiteral("/data"), "8m");
    if (!data.mounted())
        GTEST_SKIP() << kSkipNote;
    copyTree(pristine + QStringLiteral("/data"), dir + QStringLiteral("/data"));
    const auto before = filesOf(dir);

    FakePlatform fake;
    Startup s(fake, dir);
    EXPECT_EQ(s.run(), std::optional<int>(1));
    ASSERT_EQ(fake.messages().size(), 1u);
    EXPECT_TRUE(fake.lastMessage().text.contains(QStringLiteral("不在同一个磁盘分区上")))
        << fake.lastMessage().text.toStdString();
    EXPECT_EQ(filesOf(dir), before);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/tarvelo.journal")));
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
