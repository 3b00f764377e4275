// The data reset: each box empties exactly its table, as one unit of work, gly scrambled after.
#include "store/unitofwork.h"
#include "support/admindata.h"

#include "admin/datareset.h"
#include "store/scramble.h"
#include "store/storeerror.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

// Every table the reset can touch, relative to data/, with one row each: the table of each box
// in box order, then the others.
const QStringList kFiles{"zhzl.dbf",      "config.dbf",    "dw.dbf",       "gly.dbf",      "2026/sfd.dbf",
                         "2026/new.dbf",  "sfxm.dbf",      "xq.dbf",       "2026/gdl.dbf", "2026/old.dbf",
                         "2026/jfjl.dbf", "2026/jfmx.dbf", "2026/zmjl.dbf"};

// The tables a box empties: its own, and with the bills the year's records of payments and
// certificates.
QStringList emptiedBy(int item)
{
    // The item serves as an index into kFiles, so the list has to stay in the order of the boxes.
    // The bills are the only box that brings in tables beyond its own.
    if (item == datareset::Bills)
        return {kFiles[item], "2026/jfjl.dbf", "2026/jfmx.dbf", "2026/zmjl.dbf"};
    return {kFiles[item]};
}

// Gives a blank row only to tables that have none. Tables already filled by AdminData keep their
// rows, which is why gly.dbf is later expected to have three rows and the others one. Closing the
// tables at the end lets the tests compare and remove the files on disk.
void fillEveryTable(AdminData& d)
{
    UnitOfWork u(d.db());
    for (const QString& f : kFiles) {
        Table& t = d.db().tableAt(d.dir().data(f));
        if (t.liveCount() == 0)
            u.append(t, t.blankRow());
    }
    u.commit();
    d.db().closeAll();
}

TEST(DataReset, EachBoxEmptiesExactlyItsTable)
{
    for (int item = 0; item < datareset::kItemCount; ++item) {
        if (item == datareset::Communities)
            continue; // only together with the administrators, below
        // New data for each box, so that a table emptied by one box can't hide a mistake in the
        // next.
        AdminData data;
        fillEveryTable(data);
        std::map<QString, QByteArray> before;
        for (const QString& f : kFiles)
            before[f] = data.bytes(f);
        datareset::Choice choice{};
        choice[std::size_t(item)] = true;
        EXPECT_EQ(datareset::run(data.db(), QStringLiteral("2026"), choice), std::nullopt);

        const QStringList mine = emptiedBy(item);
        for (const QString& f : kFiles) {
            // gly.dbf is scrambled after the reset whichever box was ticked, so its bytes change
            // in each round and say nothing about the box.
            if (f == QStringLiteral("gly.dbf"))
                continue;
            if (mine.contains(f))
                EXPECT_NE(data.bytes(f), before[f]) << f.toStdString();
            else
                EXPECT_EQ(data.bytes(f), before[f]) << "box " << item << " touched " << f.toStdString();
        }
        EXPECT_NE(static_cast<unsigned char>(data.bytes(QStringLiteral("gly.dbf")).at(0)), 48) << "gly not scrambled";
        // The rows of gly.dbf can be counted only in its plain form, so the scrambling is undone
        // before the tables are opened.
        scramble::bringTo(data.db(), scramble::Form::Plain);
        for (const QString& f : kFiles) {
            const Table t(data.dir().data(f), QFileInfo(f).baseName(), false);
            // The settings box changes its file but keeps the row, which gets default values.
            // config.dbf is therefore expected to differ in its bytes and still have one row.
            const bool emptied = mine.contains(f) && item != datareset::Settings;
            EXPECT_EQ(t.liveCount(), emptied ? 0u : f == QStringLiteral("gly.dbf") ? 3u : 1u) << f.toStdString();
        }
    }
}

TEST(DataReset, TheSettingsRowGetsTheResetDefaults)
{
    AdminData data;
    datareset::Choice choice{};
    choice[datareset::Settings] = true;
    datareset::run(data.db(), QStringLiteral("2026"), choice);
    // Opened from the file after the reset, so the values checked are those on disk.
    const Table config(data.dir().data(QStringLiteral("config.dbf")), QStringLiteral("config"), false);
    const RecordView r = config.at(0);
    EXPECT_TRUE(r.logical(config.field(u"检测分辩率")));
    EXPECT_FALSE(r.logical(config.field(u"自动登陆")));
    EXPECT_FALSE(r.logical(config.field(u"自动背景")));
    EXPECT_EQ(r.text(config.field(u"背景")), QStringLiteral("01"));
    EXPECT_EQ(r.number(config.field(u"打印条数")).toString(), QStringLiteral("7"));
    // A single dot stands for an empty title, the same value the settings screen stores when its
    // title is left blank.
    EXPECT_EQ(r.text(config.field(u"收费单标题")), QStringLiteral("."));
    EXPECT_EQ(r.text(config.field(u"收费单纸型")), QStringLiteral("B5"));
    for (const char16_t* f : {u"小区名", u"用户名", u"密码"})
        EXPECT_EQ(r.text(config.field(f)), QString());
}

TEST(DataReset, CommunitiesOnlyTogetherWithTheAdministrators)
{
    // A null `refusal` means that the choice is allowed. Communities are refused alone and also
    // beside the residents, so it takes the administrators and not just any second box to make the
    // choice valid.
    const struct {
        std::vector<datareset::Item> ticked;
        const char16_t* refusal;
    } cases[] = {
        {{}, u"至少选择一个项目！,请选择要清空的项目!"},
        {{datareset::Communities}, u"清空小区资料须同时清空管理员数据!"},
        {{datareset::Communities, datareset::Residents}, u"清空小区资料须同时清空管理员数据!"},
        {{datareset::Communities, datareset::Administrators}, nullptr},
    };
    for (const auto& c : cases) {
        datareset::Choice choice{};
        for (auto i : c.ticked)
            choice[i] = true;
        // refusal() judges only the ticked boxes and needs no database, so the cases can be run
        // before any data exists.
        EXPECT_EQ(datareset::refusal(choice), c.refusal ? std::optional(QString::fromUtf16(c.refusal)) : std::nullopt);
    }
    AdminData data;
    fillEveryTable(data);
    datareset::Choice both{};
    both[datareset::Communities] = both[datareset::Administrators] = true;
    datareset::run(data.db(), QStringLiteral("2026"), both);
    scramble::bringTo(data.db(), scramble::Form::Plain);
    EXPECT_TRUE(data.onDisk(QStringLiteral("xq.dbf"), u"小区号").isEmpty());
    EXPECT_TRUE(data.onDisk(QStringLiteral("gly.dbf"), u"管理员").isEmpty());
    // The residents were not ticked, so their one row is still there.
    EXPECT_EQ(data.onDisk(QStringLiteral("zhzl.dbf"), u"住户编号").size(), 1);
}

TEST(DataReset, AFailureChangesNoTable)
{
    AdminData data;
    fillEveryTable(data);
    std::map<QString, QByteArray> before;
    for (const QString& f : kFiles)
        before[f] = data.bytes(f);
    // The file can be removed because fillEveryTable() closed the tables. With every box ticked
    // the run needs this table and throws, and since the reset is one unit of work, none of the
    // other tables may have changed by then.
    QFile::remove(data.dir().data(QStringLiteral("2026/gdl.dbf"))); // the last ticked table is missing
    datareset::Choice all{};
    all.fill(true);
    EXPECT_THROW(datareset::run(data.db(), QStringLiteral("2026"), all), StoreError);
    // gly.dbf is compared as well: after a failed reset it must be neither emptied nor scrambled.
    for (const QString& f : kFiles)
        if (f != QStringLiteral("2026/gdl.dbf")) {
            EXPECT_EQ(data.bytes(f), before[f]) << f.toStdString();
        }
}

} // namespace
} // namespace tv::test
