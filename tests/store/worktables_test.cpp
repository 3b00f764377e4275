// The work tables (filled afresh before each use, read by no write) are rewritten without the
// journal or a forced sync, and a damaged one is made again, empty, when the data is opened.
#include "store/io.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"
#include "store/worktables.h"
#include "support/tempdata.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tv;

namespace {

const FieldList kOrdinary{charField(u"编号", 4), charField(u"姓名", 12)};

const schema::TableDef& dySfd()
{
    for (const schema::TableDef& t : schema::dataTables())
        if (t.name == "dy_sfd")
            return t;
    throw std::logic_error("no dy_sfd");
}

Row listed(const QString& number) { return {number, QStringLiteral("010101101"), QStringLiteral("未交")}; }

} // namespace

TEST(WorkTables, AreRewrittenWithoutTheJournalOrASyncAndTheRestOfTheUnitStaysWhole)
{
    test::TempData d;
    d.make("dy_gdl_temp", schema::dyGdlTemp(), {listed("old")});
    d.make("zh", kOrdinary);
    {
        Database db(d.path());
        db.recover();
        Table& work = db.table("dy_gdl_temp");
        const std::uint64_t syncs = io::syncsDone();
        UnitOfWork u(db);
        u.replaceRows(work, {listed("0101010110001"), listed("0101010120001")});
        u.commit();
        EXPECT_EQ(io::syncsDone(), syncs);
        EXPECT_EQ(QFileInfo(db.journalPath()).size(), 0);
        ASSERT_EQ(work.rowCount(), 2u);
        EXPECT_EQ(work.at(1).text(0), "0101010120001");

        // In a unit with an ordinary table: that one through the journal, synced, as ever.
        UnitOfWork both(db);
        both.append(db.table("zh"), {QStringLiteral("0001"), QStringLiteral("张三")});
        both.replaceRows(work, {});
        both.commit();
        EXPECT_GT(io::syncsDone(), syncs);
        EXPECT_EQ(work.rowCount(), 0u);
    }
    Database db(d.path());
    db.recover();
    EXPECT_EQ(db.table("dy_gdl_temp").rowCount(), 0u);
    EXPECT_EQ(db.table("zh").rowCount(), 1u);
    EXPECT_EQ(d.snapshot().count("dy_gdl_temp.dbf.tvtmp"), 0u);
}

TEST(WorkTables, ADamagedOneIsMadeAgainEmptyWhenTheDataIsOpened)
{
    struct Case {
        const char* what;
        std::function<void(const test::TempData&)> damage;
    };
    const Case cases[] = {
        {"cut short in a row",
         [](const test::TempData& d) {
             const QByteArray b = test::TempData::bytes(d.table("dy_sfd"));
             test::TempData::write(d.table("dy_sfd"), b.left(b.size() - 40));
         }},
        {"cut short in its header",
         [](const test::TempData& d) {
             test::TempData::write(d.table("dy_sfd"), test::TempData::bytes(d.table("dy_sfd")).left(40));
         }},
        {"empty", [](const test::TempData& d) { test::TempData::write(d.table("dy_sfd"), {}); }},
        {"a field missing",
         [](const test::TempData& d) { d.make("dy_sfd", {charField(u"费用项目", 30)}, {{QStringLiteral("水费")}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempData d;
        d.make("dy_sfd", schema::dySfd(),
               {{QStringLiteral("水费"), QStringLiteral("2026年3月"), QStringLiteral("12.00")}});
        d.make("zh", kOrdinary, {{QStringLiteral("0001"), QStringLiteral("张三")}});
        const QByteArray ordinary = test::TempData::bytes(d.table("zh")).chopped(30);
        test::TempData::write(d.table("zh"), ordinary); // an ordinary table torn too
        c.damage(d);

        Database db(d.path());
        db.recover();
        const Table& work = db.table("dy_sfd");
        EXPECT_EQ(work.rowCount(), 0u);
        EXPECT_TRUE(fieldFault(work, dySfd(), "dy_sfd").isEmpty());
        // An ordinary table is never made again: its loss is reported, not papered over.
        EXPECT_EQ(test::TempData::bytes(d.table("zh")), ordinary);
        EXPECT_THROW(db.table("zh"), StoreError);
    }
}
