#include "startup.h"

#include "mainactions.h"
#include "mainwindow.h"
#include "officedir.h"
#include "session.h"
#include "session/displaysettings.h"
#include "splashscreen.h"

#include "platform/busydialog.h"
#include "platform/platform.h"
#include "query/summaries.h"
#include "store/database.h"
#include "store/io.h"
#include "store/queries.h"
#include "store/restoreswap.h"
#include "store/rollover.h"
#include "store/scramble.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace tv {

Startup::Startup(Platform& platform, const QString& officeDir, const QString& programDir)
    : platform_(platform), dir_(officeDir), programDir_(programDir.isEmpty() ? officeDir : programDir), lock_(officeDir)
{
}

Startup::~Startup() = default;

QString Startup::resolutionWarning(int width, int height)
{
    return QStringLiteral("您目前屏幕画面的分辨率为： %1 x %2!\n").arg(width).arg(height) +
           QStringLiteral("为使本系统显示达到最好的操作效果\n") +
           QStringLiteral("请将分辨率更改为：1024 x 768 后再执行本程序。\n") +
           QStringLiteral("若不想再看到该提示,请在系统中的\"基本设置\"中取消\"分辩率检查\"项!\n") +
           QStringLiteral("\"确定\"进入进入系统!\"取消\"终止程序并退出!\n");
}

bool Startup::fail(const QString& message)
{
    platform_.message(nullptr, MessageBox{message, QStringLiteral("出错了"), MessageBox::Icon::Critical});
    return false;
}

bool Startup::resolutionAccepted()
{
    const QSize s = platform_.screenSize();
    if (s.width() == 1024)
        return true;
    const MessageBox box{resolutionWarning(s.width(), s.height()), resolutionTitle(), MessageBox::Icon::Information,
                         MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok};
    return platform_.message(nullptr, box) == MessageBox::Ok;
}

std::optional<int> Startup::run()
{
    if (!QDir().mkpath(dir_)) {
        fail(QStringLiteral("无法建立数据目录 %1,程序无法运行。").arg(QDir::toNativeSeparators(dir_)));
        return 1;
    }
    if (!lock_.acquire()) {
        platform_.message(nullptr, MessageBox{QStringLiteral("程序已在运行!")});
        return 1;
    }
    // A restore cut off between its two renames leaves no data directory: finish it first.
    try {
        restoreswap::finish(dir_);
        if (office::isNew(dir_, programDir_))
            office::seed(dir_, programDir_);
    } catch (const StoreError& e) {
        fail(e.message());
        return 1;
    }
    const QString dataDir = dir_ + QStringLiteral("/data");
    if (!io::isDir(dataDir)) {
        fail(QStringLiteral("找不到数据目录 %1,程序无法运行。").arg(QDir::toNativeSeparators(dataDir)));
        return 1;
    }
    if (!QFileInfo(dataDir).isWritable()) {
        fail(QStringLiteral("数据目录 %1 是只读的,程序无法保存数据。\n请检查该目录的权限后再启动。")
                 .arg(QDir::toNativeSeparators(dataDir)));
        return 1;
    }
    // Tables are replaced, and backups restored, by renames between the data directory and
    // the office directory beside it: both must be on one filesystem.
    if (!io::sameFilesystem(dataDir, dir_)) {
        fail(QStringLiteral(
                 "数据目录 %1 与 %2 不在同一个磁盘分区上,程序无法安全地保存数据。\n请把 data 目录放回 %2 中后再启动。")
                 .arg(QDir::toNativeSeparators(dataDir), QDir::toNativeSeparators(dir_)));
        return 1;
    }

    db_ = std::make_unique<Database>(dir_, programDir_);
    QString year1;
    try {
        db_->recover();

        const DisplaySettings display = applyDisplaySettings(*db_);
        main_ = std::make_unique<MainWindow>();
        if (display.backgroundMissing)
            platform_.message(nullptr,
                              MessageBox{QStringLiteral("背景文件有误,系统将不使用背景!"), QStringLiteral("出错了")});
        main_->setBackground(display.background);
        if (display.checkResolution && !resolutionAccepted()) {
            db_->closeAll();
            return 0;
        }

        splash_ = std::make_unique<SplashScreen>(db_->programPath(QStringLiteral("img/fm.jpg")));
        splash_->show();

        const auto rolled = yearly::rollover(*db_, platform_.today());
        year1 = rolled.year;
        if (!rolled.remade.isEmpty())
            platform_.message(
                nullptr,
                MessageBox{
                    QStringLiteral("%1 年度数据目录中缺少表 %2,已重新建立为空表。\n如果该年度已有数据,请从备份中恢复。")
                        .arg(year1, rolled.remade.join(QStringLiteral(".dbf、")) + QStringLiteral(".dbf")),
                    QStringLiteral("提示"), MessageBox::Icon::Warning});

        scramble::bringTo(*db_, scramble::Form::Plain);
        db_->table(QStringLiteral("gly")); // readable before anyone may log in
        db_->closeAll();
        queries::warmUp(*db_);
        warmUpSummaries(*db_);
    } catch (const StoreError& e) {
        splash_.reset();
        fail(e.message());
        return 1;
    }

    context_ = std::make_unique<AppContext>(AppContext{platform_, *db_, year1, {}});
    // The login (or, without administrators, the first-run setup) takes over here.
    if (!logIn(*context_, [this] { splash_.reset(); }))
        return 0; // left without a login (cancelled, closed, "非法用户"): the program ends as asked

    main_->setWindowTitle(MainWindow::titleFor(platform_.today()));
    buildMainWindow(*main_, *context_);
    splash_.reset();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        main_->setGeometry(screen->availableGeometry()); // also where no window manager maximises
    main_->showMaximized();

    // What the start-up set to be built ahead has had the login's time: a clerk quicker than
    // that waits for it here, over the main window, before any screen can open.
    try {
        runBusy(main_.get(), QStringLiteral("正在准备数据,请稍候..."), db_->aheadWait());
        db_->settle();
    } catch (const StoreError& e) {
        fail(e.message());
        return 1;
    }
    return std::nullopt;
}

} // namespace tv
