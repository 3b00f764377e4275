/*
 * Puts backup, restore and selective clearing of the program's data behind one two-page dialog.
 * Backup and restore hand the work to an external archiver through runArchiver, which shows a busy
 * dialog and passes the result to a callback; the reset goes through datareset instead. Each of
 * the three actions checks its permission first and turns to the database only after the
 * operator's choices have passed their checks. The archiver may start only once closeAll has
 * succeeded. A finished restore or reset ends the program, while a backup leaves it running.
 */
#include "datamaintenancescreen.h"

#include "backup.h"

#include "platform/busydialog.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "store/database.h"
#include "store/storeerror.h"
#include "ui/formwidgets.h"
#include "ui/screenheading.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

const char16_t* const kSystemTitle = u"系统提示";

// The directory the chooser starts in: this run's last choice, else the home directory.
QString& lastChoice()
{
    // Evaluated on the first call only. The reference handed out lets backUp store a new choice,
    // and the choosers of backUp and restore both start from it.
    static QString dir = QDir::homePath();
    return dir;
}

bool asked(AppContext& ctx, QWidget* parent, const QString& text, const QString& title)
{
    // Only Ok counts as consent; any other answer leaves the caller's action undone.
    return ctx.platform.message(parent, MessageBox{text, title, MessageBox::Icon::Question,
                                                   MessageBox::Ok | MessageBox::Cancel, MessageBox::Cancel}) ==
           MessageBox::Ok;
}

} // namespace

// The widgets belong to their Qt parents, so nothing here is deleted by hand. Only the check boxes
// are kept as members, because reset() reads their state later.
DataMaintenanceScreen::DataMaintenanceScreen(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("sjwf"));
    setWindowTitle(QStringLiteral("数据维护"));
    auto* pages = new QTabWidget(this);
    pages->setUsesScrollButtons(false); // both page names in full, never behind arrows
    auto* archive = new QWidget(pages);
    auto* archiveLayout = new QVBoxLayout(archive);
    auto* backUpButton = button("backupButton", QStringLiteral("备份所有数据"), archive, EnterPresses::No);
    auto* restoreButton = button("restoreButton", QStringLiteral("恢复所有数据"), archive, EnterPresses::No);
    archiveLayout->addWidget(backUpButton);
    archiveLayout->addWidget(restoreButton);
    archiveLayout->addStretch();
    pages->addTab(archive, QStringLiteral("数据备份与恢复"));

    auto* resetPage = new QWidget(pages);
    auto* resetLayout = new QVBoxLayout(resetPage);
    // Box i stands for datareset::Item(i), and reset() copies boxes_[i] into choice[i], so these
    // orders must stay the same. Object names count from 1: item 0 is resetBox1, item 8 is
    // resetBox9.
    for (int i = 0; i < datareset::kItemCount; ++i) {
        auto* b = new QCheckBox(datareset::caption(datareset::Item(i)), resetPage);
        b->setObjectName(QStringLiteral("resetBox%1").arg(i + 1));
        resetLayout->addWidget(b);
        boxes_[std::size_t(i)] = b;
    }
    auto* resetButton = button("resetButton", QStringLiteral("确定清空先中项目"), resetPage, EnterPresses::No);
    resetLayout->addWidget(resetButton);
    pages->addTab(resetPage, QStringLiteral("系统数据初始化"));

    auto* back = button("backButton", QStringLiteral("返回"), this, EnterPresses::No);
    auto* root = new QVBoxLayout(this);
    root->addWidget(screenHeading(QStringLiteral("数据维护"), this));
    root->addWidget(pages);
    root->addWidget(back, 0, Qt::AlignRight);

    connect(backUpButton, &QPushButton::clicked, this, &DataMaintenanceScreen::backUp);
    connect(restoreButton, &QPushButton::clicked, this, &DataMaintenanceScreen::restore);
    connect(resetButton, &QPushButton::clicked, this, &DataMaintenanceScreen::reset);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
}

void DataMaintenanceScreen::tell(const QString& text, const QString& title)
{
    ctx_.platform.message(this, MessageBox{text, title});
}

// Whatever has to follow the archiver belongs in `done`, not after the call. The tables must be
// closed beforehand; both callers see to that.
void DataMaintenanceScreen::runArchiver(const QString& text, const QStringList& args,
                                        std::function<void(const ProgramResult&)> done)
{
    auto* busy = new BusyDialog(text, this);
    busy->show();
    ctx_.platform.startWatched(backup::archiver(ctx_.db), args, ctx_.db.officeDir(),
                               [busy, done = std::move(done)](const ProgramResult& r) {
                                   // The busy dialog is finished first, so the messages and the
                                   // exit in `done` do not come up behind it. deleteLater leaves
                                   // its deletion to the event loop.
                                   busy->finish();
                                   busy->deleteLater();
                                   done(r);
                               });
}

void DataMaintenanceScreen::backUp()
{
    if (!permitted(ctx_, Permission::BackUpData, this, kSystemTitle))
        return;
    const QString chosen = ctx_.platform.chooseDirectory(this, QStringLiteral("请选择备份目录"), lastChoice());
    // An empty path means nothing was chosen: stop without a message and keep the earlier
    // lastChoice.
    if (chosen.isEmpty())
        return;
    lastChoice() = chosen;
    const QString dir = backup::directoryFor(chosen);
    // Tested before mkpath, so a refused choice leaves no new directory inside the data.
    if (backup::insideData(ctx_.db, dir)) {
        tell(QStringLiteral("备份目录不能在数据目录 data 之内,请选择其它目录。"), QStringLiteral("提示"));
        return;
    }
    if (!QDir().mkpath(dir)) {
        tell(QStringLiteral("无法建立备份目录 %1。").arg(QDir::toNativeSeparators(dir)), QStringLiteral("出错了"));
        return;
    }
    const QString archive = QDir(dir).filePath(backup::fileName(ctx_.platform.today()));
    // The name is built from today's date, so a file already there counts as a backup of the same
    // day; without an Ok it stays as it is.
    if (QFileInfo::exists(archive) &&
        !asked(ctx_, this, QStringLiteral("今天已备份过数据，是否覆盖？"), QStringLiteral("提示")))
        return;
    try {
        ctx_.db.closeAll(); // everything under data/ whole on its own
    } catch (const StoreError& e) {
        tell(e.message(), QStringLiteral("出错了"));
        return;
    }
    // Taken before the archiver starts, because packFailure judges the run by this moment and the
    // archive path as well as by the program's result.
    const QDateTime started = QDateTime::currentDateTime();
    runArchiver(QStringLiteral("正在备份数据,请稍候……"), backup::packArguments(archive),
                [this, archive, started](const ProgramResult& r) {
                    if (const auto failure = backup::packFailure(r, archive, started)) {
                        tell(QStringLiteral("备份失败!") + *failure, QStringLiteral("备份失败"));
                        return;
                    }
                    tell(QStringLiteral("备份成功，请不要删除该目录及文件！文件在：") +
                             QDir::toNativeSeparators(archive),
                         QStringLiteral("备份成功"));
                });
}

void DataMaintenanceScreen::restore()
{
    if (!permitted(ctx_, Permission::RestoreData, this, kSystemTitle))
        return;
    if (!asked(ctx_, this, QStringLiteral("数据将被恢复，且当前所有的数据将被完全覆盖，是否继续？"),
               QStringLiteral("恢复")))
        return;
    const QString file = ctx_.platform.chooseOpenFile(
        this, QStringLiteral("恢复文件："), QStringLiteral("备份文件 (*.b)"), QStringLiteral("恢复"), lastChoice());
    // The empty test comes first, so looksLikeBackup is not asked about an empty path; both cases
    // end in the same message.
    if (file.isEmpty() || !backup::looksLikeBackup(file)) {
        tell(QStringLiteral("请选择正确的备份目录。"), QStringLiteral("提示"));
        return;
    }
    try {
        // The archiver is about to replace the data, so the tables are closed first; if that
        // fails, unpacking does not begin.
        ctx_.db.closeAll();
    } catch (const StoreError& e) {
        tell(e.message(), QStringLiteral("出错了"));
        return;
    }
    runArchiver(QStringLiteral("正在恢复数据,请稍候……"), backup::unpackArguments(file), [this](const ProgramResult& r) {
        if (const auto failure = backup::unpackFailure(r)) {
            tell(*failure, QStringLiteral("提示"));
            return;
        }
        tell(QStringLiteral("恢复成功！请重登陆系统！"), QStringLiteral("提示"));
        ctx_.platform.exitProgram(0); // nothing more is written: gly.dbf stays as restored
    });
}

void DataMaintenanceScreen::reset()
{
    if (!permitted(ctx_, Permission::ResetData, this, kSystemTitle))
        return;
    if (!asked(ctx_, this, QStringLiteral("你确定要清空数据吗？，数据清空所将无法恢复，是否继续？"),
               QStringLiteral("清空")))
        return;
    datareset::Choice choice{};
    for (std::size_t i = 0; i < choice.size(); ++i)
        choice[i] = boxes_[i]->isChecked();
    // An empty selection is turned down here, so run() gets at least one ticked item.
    if (const auto refusal = datareset::refusal(choice)) {
        tell(*refusal, QStringLiteral("项目选择错误"));
        return;
    }
    std::optional<QString> unscrambled;
    try {
        unscrambled = datareset::run(ctx_.db, ctx_.year1, choice);
    } catch (const StoreError& e) {
        // While the store is not broken, the failed unit changed nothing and the program can go
        // on.
        if (!ctx_.db.broken()) {
            tell(QStringLiteral("清空失败,数据没有改变。") + e.message(), QStringLiteral("出错了"));
            return;
        }
        // Past the commit point the store alone knows the outcome, settled at the next start.
        tell(e.message(), QStringLiteral("出错了"));
        ctx_.platform.exitProgram(0);
        // Keeps the success messages below from being reached should exitProgram come back.
        return;
    }
    // A value here means the clearing is committed and only the scrambling failed, so the program
    // still ends as after a full success.
    if (unscrambled) {
        // The next start accepts the plain gly.dbf.
        QString reason = unscrambled->trimmed();
        // The message puts its own full stop after the reason, so those at its end are cut: "X。。"
        // becomes "X". trimmed() has to run first, or a trailing space would hide them.
        while (reason.endsWith(u'。'))
            reason.chop(1);
        tell(QStringLiteral("所选择的项目已经清空,但管理员表未能加密:") + reason +
                 QStringLiteral("。请退出系统后重新登陆!"),
             QStringLiteral("提示"));
    } else {
        tell(QStringLiteral("所选择的项目已经清空，为了保证系统能正常运行！请退出系统后重新登陆！"),
             QStringLiteral("提示"));
    }
    ctx_.platform.exitProgram(0);
}

} // namespace tv
