#include "actions.h"

#include "fixture.h"
#include "payment/bills.h"

#include "admin/datareset.h"
#include "bfhf/archive.h"
#include "fixedcharge/collection.h"
#include "fixedcharge/generation.h"
#include "masterdata/chargestatus.h"
#include "masterdata/residents.h"
#include "metered/meteritems.h"
#include "metered/meterreading.h"
#include "payment/bills.h"
#include "payment/certificate.h"
#include "payment/paymentrecord.h"
#include "query/summaries.h"
#include "shell/firstrun.h"
#include "store/instancelock.h"
#include "store/io.h"
#include "store/keys.h"
#include "store/restoreswap.h"
#include "store/rollover.h"
#include "store/scramble.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"
#include "support/keptsummaries.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace tv::crash {

namespace {

using Step = std::function<void(UnitOfWork&)>;

// The program after its start-up: the year's directory on the search path.
void atWork(Database& db, const QDate& today)
{
    db.setSearchPath({QStringLiteral("data"), QStringLiteral("form"), QStringLiteral("img"),
                      yearly::yearDirName(QString::number(today.year()))});
}

void commitAsOne(Database& db, const std::vector<Step>& steps)
{
    UnitOfWork u(db);
    for (const Step& s : steps)
        s(u);
    u.commit();
}

// The fault the harness must catch: every step a unit of its own.
void commitEach(Database& db, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        UnitOfWork u(db);
        s(u);
        u.commit();
    }
}

// Saving a meter reading: the new reading becomes the base, the previous base loses its flag,
// and the bill for the usage is appended.
std::vector<Step> readingSteps(Database& db, const QDate& today)
{
    Table& readings = db.table(QStringLiteral("new"));
    Table& bills = db.table(QStringLiteral("sfd"));
    const QString resident = QStringLiteral("010101101"), meter = QStringLiteral("水表"), item = QStringLiteral("0001");
    const int fBase = readings.field(u"底数");
    std::uint32_t base = 0;
    bool found = false;
    for (std::uint32_t r : readings.index({u"住户编号", u"项目"}).find({resident, meter}))
        if (readings.at(r).logical(fBase)) {
            base = r;
            found = true;
        }
    if (!found)
        throw std::logic_error("the generated data has no base reading");
    const RecordView previous = readings.at(base);
    const int counter = previous.text(readings.field(u"抄表编号")).right(3).toInt() + 1;
    const QString number = keys::billNumber(resident, today.toString(QStringLiteral("yyyyMMdd")), item, counter);
    const Decimal value(previous.number(readings.field(u"抄表数据")).unitsAt(2) + 1500, 2);

    Row reading = readings.blankRow();
    reading[readings.field(u"住户编号")] = resident;
    reading[readings.field(u"项目")] = meter;
    reading[readings.field(u"抄表日期")] = today;
    reading[readings.field(u"抄表数据")] = value;
    reading[fBase] = true;
    reading[readings.field(u"抄表编号")] = number;
    reading[readings.field(u"处理情况")] = QStringLiteral("未处理");

    Row bill = bills.blankRow();
    bill[bills.field(u"单据号")] = number;
    bill[bills.field(u"住户编号")] = resident;
    bill[bills.field(u"姓名")] = QStringLiteral("住户1号");
    bill[bills.field(u"交费名称")] = QStringLiteral("水费");
    bill[bills.field(u"交费日期")] = today;
    bill[bills.field(u"单价")] = Decimal(250, 2);
    bill[bills.field(u"数量")] = Decimal(1500, 2);
    bill[bills.field(u"分摊系数")] = Decimal(0, 2);
    bill[bills.field(u"应交金额")] = Decimal(3750, 2);
    bill[bills.field(u"处理情况")] = false;
    bill[bills.field(u"摘要")] = QStringLiteral("本月水表读数");
    bill[bills.field(u"是否交费")] = true;

    return {[&readings, reading](UnitOfWork& u) { u.append(readings, reading); },
            [&readings, base, fBase](UnitOfWork& u) { u.set(readings, base, fBase, false); },
            [&bills, bill](UnitOfWork& u) { u.append(bills, bill); }};
}

// Saving a meter reading as the meter-reading screen does: 15 above the base of 住户1号's water meter.
void saveWaterReading(Database& db, const QDate& today)
{
    const QString resident = QStringLiteral("010101101"), meter = QStringLiteral("水表");
    const std::optional<BaseReading> base = baseReadingOf(db, resident, meter);
    const std::optional<MeterItem> item = meterItem(db, resident.left(2), meter);
    if (!base || !item)
        throw std::logic_error("the generated data has no base reading or no water meter");
    const ReadingEntry entry{resident.left(2),
                             resident.mid(2),
                             QStringLiteral("住户1号"),
                             resident.mid(2, 2),
                             resident.mid(4, 2),
                             resident.mid(6),
                             meter,
                             false,
                             item->share.toString(),
                             item->price.toString(),
                             Decimal(base->value.unitsAt(2) + 1500, 2).toString(),
                             QStringLiteral("本月水表读数"),
                             readingNumber(db, resident, today, item->item, base)};
    const auto reading = prepareReading(db, entry, today, item->capacity);
    if (const auto* refusal = std::get_if<ReadingRefusal>(&reading))
        throw std::logic_error(refusal->message.toStdString());
    saveReading(db, std::get<PreparedReading>(reading));
}

// Marking the first ten open bills paid.
std::vector<Step> payTenSteps(Database& db)
{
    Table& bills = db.table(QStringLiteral("sfd"));
    const int fPaid = bills.field(u"处理情况");
    std::vector<Step> steps;
    bills.scan([&](const RecordView& r) {
        if (steps.size() < 10 && !r.logical(fPaid))
            steps.push_back([&bills, recno = r.recno(), fPaid](UnitOfWork& u) { u.set(bills, recno, fPaid, true); });
    });
    return steps;
}

// The data reset: several tables emptied, the settings row set back, as one unit.
void reset(Database& db)
{
    UnitOfWork u(db);
    for (const char* name : {"zhzl", "sfxm", "xq", "gly", "dw", "sfd", "new", "gdl"})
        u.replaceRows(db.table(QString::fromLatin1(name)), {});
    Table& config = db.table(QStringLiteral("config"));
    Row r = config.blankRow();
    r[config.field(u"检测分辩率")] = true;
    r[config.field(u"自动登陆")] = false;
    for (const char16_t* f : {u"小区名", u"用户名", u"密码"})
        r[config.field(f)] = QStringLiteral(" ");
    r[config.field(u"自动背景")] = false;
    r[config.field(u"背景")] = QStringLiteral("01");
    r[config.field(u"打印条数")] = Decimal::integer(7);
    r[config.field(u"收费单标题")] = QStringLiteral(".");
    r[config.field(u"收费单纸型")] = QStringLiteral("B5");
    u.replaceRows(config, {r});
    u.commit();
}

// The naive way of scrambling: byte by byte, in place. Not whole: a kill leaves a file that is
// partly in one form and partly in the other.
void scrambleInPlace(const QString& dir)
{
    io::File f(dir + QStringLiteral("/data/gly.dbf"), io::File::Mode::ReadWrite);
    const QByteArray bytes = f.readAt(0, f.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        f.writeAt(i, QByteArray(1, char(scramble::mapByte(static_cast<unsigned char>(bytes[i])))));
}

// Runs `action` on `dir` with the k-th write failing, for k = 0, 1, …, until `done` says the
// failure left the state wanted; that state is kept in `dir`. Each try starts from a fresh copy.
void failAtFirstWriteWhere(const QString& dir, const std::function<void(Database&)>& action,
                           const std::function<bool(Database&)>& done)
{
    const QString pristine = dir + QStringLiteral(".pristine");
    copyTree(dir, pristine);
    for (int k = 0; k < 10000; ++k) {
        QDir(dir).removeRecursively();
        copyTree(pristine, dir);
        bool wanted = false;
        {
            Database db(dir);
            io::failAfter(k);
            try {
                action(db);
            } catch (const StoreError&) {
            }
            io::failAfter(-1);
            wanted = done(db);
        }
        if (wanted) {
            QDir(pristine).removeRecursively();
            return;
        }
    }
    throw std::logic_error("no write left the wanted state");
}

// A unit that patches three tables and replaces a fourth, committed to the journal and not
// applied: the process died at the commit point.
void committedButNotApplied(const QString& dir)
{
    failAtFirstWriteWhere(
        dir,
        [](Database& db) {
            atWork(db, kWorkDay);
            std::vector<Step> steps = readingSteps(db, kWorkDay);
            for (Step& s : payTenSteps(db))
                steps.push_back(std::move(s));
            Table& employers = db.table(QStringLiteral("dw"));
            steps.push_back([&employers](UnitOfWork& u) {
                u.replaceRows(employers, {{QStringLiteral("第一单位")}, {QStringLiteral("第二单位")}});
            });
            commitAsOne(db, steps);
        },
        [](Database& db) { return db.broken(); }); // the failure came after the commit point
    if (QFileInfo(dir + QStringLiteral("/tarvelo.journal")).size() == 0)
        throw std::logic_error("the unit did not reach the journal");
}

// A roll-over that died half-way through building the new year under the staging directory:
// two of the four tables are there.
void halfBuiltYear(const QString& dir)
{
    failAtFirstWriteWhere(
        dir, [](Database& db) { yearly::rollover(db, kNextYearDay); },
        [](Database& db) {
            const QString year = QString::number(kNextYearDay.year());
            return QDir(db.stagingDir() + QLatin1Char('/') + year).entryList(QDir::Files).size() >= 2 &&
                   !io::isDir(db.path(yearly::yearDirName(year)));
        });
}

// A restore that died once the backup was unpacked whole: the unpacked tree (an office's data
// of another day) waits beside data/ to be swapped in.
void unpackedBackupWaiting(const QString& dir)
{
    const QString other = dir + QStringLiteral(".backup");
    makeProgramDir(other, 3);
    copyTree(other + QStringLiteral("/data"), dir + QLatin1Char('/') + QLatin1String(restoreswap::kReady));
    QDir(other).removeRecursively();
}

// The backup the restore unpacks: an office's data of another day, packed by the archiver into
// the program directory.
const QString kBackup = QStringLiteral("/20260601.b");

void backupWaiting(const QString& dir)
{
    const QString other = dir + QStringLiteral(".backup");
    makeProgramDir(other, 3);
    bfhf::pack(other.toStdString(), "data", QString(dir + kBackup).toStdString());
    QDir(other).removeRecursively();
}

// The restore as the archiver makes it ("bfhf x"), its writes announced like the store's.
void restoreBackup(const QString& dir, const QDate&)
{
    bfhf::setWriteHook([] { io::countWrite(QString()); });
    bfhf::unpack(QString(dir + kBackup).toStdString(), dir.toStdString(), "data");
}

// Fixed item 0003 of community 01 stopped and every other one of its rows gone: the charge
// status repair has rows to charge again and rows to add.
void stoppedWithGaps(const QString& dir)
{
    Database db(dir);
    atWork(db, kWorkDay);
    ChargeStatus(db, QString::number(kWorkDay.year()), QStringLiteral("01"), QStringLiteral("0003")).stop();
    Table& gdl = db.table(QStringLiteral("gdl"));
    std::vector<Row> kept;
    int n = 0;
    gdl.scan([&](const RecordView& r) {
        if (r.text(gdl.field(u"项目编号")) != QStringLiteral("0003") || n++ % 2)
            kept.push_back(r.row());
    });
    UnitOfWork u(db);
    u.replaceRows(gdl, kept);
    u.commit();
}

const payrecord::Operator kSuperUser{QStringLiteral("001"), QStringLiteral("王主任"), true};

// A payment at the counter of every open bill of the resident, with its record: fifty fen are
// rounded off.
void payAllOf(Database& db, const QDate& today, const QString& resident)
{
    const auto bills = openBills(db, resident);
    const auto done = payrecord::payBills(db,
                                          {kSuperUser, resident.left(2), resident, QStringLiteral("住户"), bills,
                                           tickedTotal(bills) - Money::fromFen(50)},
                                          QDateTime(today, QTime(10, 0)), QString::number(today.year()));
    if (const auto* refused = std::get_if<payrecord::PayRefusal>(&done))
        throw std::logic_error(refused->message.toStdString());
}

// The generated data after the resident paid everything (receipt year + 000001).
std::function<void(const QString&)> paidOneResident(const QString& resident)
{
    return [resident](const QString& dir) {
        Database db(dir);
        atWork(db, kWorkDay);
        payAllOf(db, kWorkDay, resident);
    };
}

// The action on a database as the start-up leaves it, summaries built; afterwards what the
// tables kept through the action's writes must equal a fresh build of what is on disk.
template <class F> auto atWorkIn(F f)
{
    return [f](const QString& dir, const QDate& today) {
        Database db(dir);
        atWork(db, today);
        warmUpSummaries(db);
        f(db, today);
        if (const QStringList stale = test::staleSummaries(db); !db.broken() && !stale.isEmpty())
            throw std::logic_error("kept summaries differ from a fresh build: " +
                                   stale.join(QStringLiteral(", ")).toStdString());
    };
}

} // namespace

void recoverLikeStartup(const QString& dir, const QDate& today)
{
    InstanceLock lock(dir);
    if (!lock.acquire())
        throw StoreError(QStringLiteral("程序已在运行!"));
    restoreswap::finish(dir);
    Database db(dir);
    db.recover();
    yearly::rollover(db, today);
    scramble::bringTo(db, scramble::Form::Plain);
}

const std::vector<Action>& actions()
{
    static const std::vector<Action> list{
        {"rollover", kNextYearDay,
         [](const QString& dir, const QDate& today) {
             Database db(dir);
             yearly::rollover(db, today);
         }},
        {"scramble", kWorkDay,
         atWorkIn([](Database& db, const QDate&) { scramble::bringTo(db, scramble::Form::Scrambled); })},
        {"unscramble", kWorkDay,
         atWorkIn([](Database& db, const QDate&) { scramble::bringTo(db, scramble::Form::Plain); }),
         [](const QString& dir) {
             Database db(dir);
             scramble::bringTo(db, scramble::Form::Scrambled);
         }},
        {"first-run", kWorkDay, atWorkIn([](Database& db, const QDate&) {
             firstrun::write(db, {QStringLiteral("西山物业"), QStringLiteral("李经理"), QStringLiteral("x"),
                                  QStringLiteral("x"), QStringLiteral("南湖小区"), firstrun::communityNumber(db)});
         }),
         [](const QString& dir) {
             Database db(dir);
             UnitOfWork u(db);
             u.replaceRows(db.table(QStringLiteral("gly")), {});
             u.replaceRows(db.table(QStringLiteral("dw")), {});
             u.commit();
         }},
        {"purge", kWorkDay, atWorkIn([](Database& db, const QDate&) {
             UnitOfWork u(db);
             u.remove(db.table(QStringLiteral("zhzl")), 4);
             u.commit();
         })},
        {"resident-delete", kWorkDay,
         atWorkIn([](Database& db, const QDate&) { Residents(db).remove(QStringLiteral("010102101")); })},
        {"reading", kWorkDay, atWorkIn(saveWaterReading)},
        {"pay-ten", kWorkDay,
         atWorkIn([](Database& db, const QDate& today) { payAllOf(db, today, QStringLiteral("010101101")); })},
        {"void", kWorkDay, atWorkIn([](Database& db, const QDate& today) {
             const QString year = QString::number(today.year());
             const auto done = payrecord::voidReceipt(
                 db, {kSuperUser, year + QStringLiteral("000001"), QStringLiteral("收错住户")}, today, year);
             if (const auto* refused = std::get_if<payrecord::VoidRefusal>(&done))
                 throw std::logic_error(refused->message.toStdString());
         }),
         paidOneResident(QStringLiteral("010101102"))},
        {"certificate", kWorkDay, atWorkIn([](Database& db, const QDate& today) {
             const auto done =
                 certificate::issue(db, kSuperUser, QStringLiteral("020101101"), today, QString::number(today.year()));
             if (const auto* refused = std::get_if<certificate::Refusal>(&done))
                 throw std::logic_error(refused->message.toStdString());
         }),
         paidOneResident(QStringLiteral("020101101"))},
        {"reset", kWorkDay, atWorkIn([](Database& db, const QDate&) { reset(db); })},
        {"data-reset", kWorkDay, atWorkIn([](Database& db, const QDate& today) {
             datareset::Choice all;
             all.fill(true);
             datareset::run(db, QString::number(today.year()), all);
         })},
        {"restore", kWorkDay, restoreBackup, backupWaiting},
        {"fixed-generation", kWorkDay, atWorkIn([](Database& db, const QDate& today) {
             const RangeIndex r(db);
             fixedcharge::generate(db, r,
                                   {{QStringLiteral("01")},
                                    QStringLiteral("0003"),
                                    QStringLiteral("物业管理费"),
                                    fixedcharge::Formula::PerMonth,
                                    Money::fromYuan(30),
                                    Money::fromYuan(30),
                                    QStringLiteral("四月物业管理费"),
                                    fixedcharge::Months(0x008)},
                                   today, QString::number(today.year()));
         })},
        {"fixed-collection", kWorkDay, atWorkIn([](Database& db, const QDate& today) {
             fixedcharge::collect(db,
                                  {QStringLiteral("010101101"), QStringLiteral("0004"), QStringLiteral("物业管理费"),
                                   Money::fromYuan(30), Money::fromYuan(30), QStringLiteral("收取五月 物业管理费"),
                                   fixedcharge::Months(0x010)},
                                  today);
         })},
        {"charge-status-repair", kWorkDay, atWorkIn([](Database& db, const QDate& today) {
             ChargeStatus(db, QString::number(today.year()), QStringLiteral("01"), QStringLiteral("0003")).repair();
         }),
         stoppedWithGaps},
        {"journal-replay", kWorkDay, recoverLikeStartup, committedButNotApplied},
        {"rollover-cleanup", kNextYearDay, recoverLikeStartup, halfBuiltYear},
        {"restore-swap", kWorkDay, recoverLikeStartup, unpackedBackupWaiting},
    };
    return list;
}

const std::vector<Action>& faultyActions()
{
    static const std::vector<Action> list{
        {"reading-in-three-units", kWorkDay,
         atWorkIn([](Database& db, const QDate& today) { commitEach(db, readingSteps(db, today)); })},
        {"scramble-in-place", kWorkDay, [](const QString& dir, const QDate&) { scrambleInPlace(dir); }},
    };
    return list;
}

const Action* findAction(const QString& name)
{
    for (const auto* list : {&actions(), &faultyActions()})
        for (const Action& a : *list)
            if (a.name == name)
                return &a;
    return nullptr;
}

} // namespace tv::crash
