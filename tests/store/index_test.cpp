#include "printers.h"
#include "store/unitofwork.h"
#include "support/tempdata.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {

const FieldList kFields{charField(u"房号", 6), charField(u"姓名", 12), numField(u"金额", 8, 2)};

Row row(const QString& room, const QString& name) { return {room, name, Decimal(100, 2)}; }

// What a lookup must return: the live rows holding `key`, in table order, found by a plain scan.
std::vector<std::uint32_t> scanFor(const Table& t, const QStringList& fields, const QStringList& key)
{
    std::vector<std::uint32_t> out;
    t.scan([&](const RecordView& r) {
        for (int i = 0; i < fields.size(); ++i)
            if (r.text(t.field(fields[i])) != key[i].trimmed())
                return;
        out.push_back(r.recno());
    });
    return out;
}

void expectAgrees(const Table& t, const Index& ix, const QStringList& fields, const std::vector<QStringList>& keys)
{
    for (const auto& key : keys) {
        const auto want = scanFor(t, fields, key);
        EXPECT_EQ(ix.find(key), want) << key.join('|').toStdString();
        EXPECT_EQ(ix.first(key), want.empty() ? std::nullopt : std::optional(want.front()))
            << key.join('|').toStdString();
    }
}

} // namespace

TEST(Index, StaysCurrentAcrossAppendsUpdatesDeletionsAndPurges)
{
    test::TempData d;
    d.make("zh", kFields, {row("A", "张三"), row("B", "李四"), row("A", "王五"), row("C", "张三")});
    Database db(d.path());
    Table& t = db.table("zh");
    const Index& ix = t.index({u"房号"}); // held across every change below
    const std::vector<QStringList> keys{{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"A  "}, {""}};
    expectAgrees(t, ix, {"房号"}, keys);
    EXPECT_EQ(ix.find({"A"}), (std::vector<std::uint32_t>{0, 2}));

    {
        UnitOfWork u(db);
        u.append(t, row("A", "赵六"));
        u.append(t, row("D", "钱七"));
        u.set(t, 1, 0, QStringLiteral("A"));    // an indexed field changes: B → A
        u.set(t, 3, 1, QStringLiteral("孙八")); // a field outside the index changes
        u.markDeleted(t, 0);
        u.commit();
    }
    expectAgrees(t, ix, {"房号"}, keys);
    EXPECT_EQ(ix.find({"A"}), (std::vector<std::uint32_t>{1, 2, 4}));
    EXPECT_TRUE(ix.find({"B"}).empty());

    {
        UnitOfWork u(db);
        u.remove(t, 2);
        u.commit();
    }
    // The purge closes up the record numbers: the rows are now A C A D.
    expectAgrees(t, ix, {"房号"}, keys);
    expectAgrees(t, t.index({u"房号"}), {"房号"}, keys);
    EXPECT_EQ(ix.first({"A"}), 0u);

    // Many rows, a hundred to a key: the slots grow, and the table outgrows the room its
    // first mapping left for appends.
    {
        UnitOfWork u(db);
        for (int i = 0; i < 40000; ++i) // 27-byte records: past 1 MiB
            u.append(t, row(QString::number(i % 401), QStringLiteral("住户%1").arg(i)));
        u.commit();
    }
    {
        UnitOfWork u(db);
        for (std::uint32_t r = 10; r < 300; r += 3)
            u.set(t, r, 0, QStringLiteral("E"));
        for (std::uint32_t r = 11; r < 300; r += 5)
            u.markDeleted(t, r);
        u.commit();
    }
    std::vector<QStringList> many = keys;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 399, 400, 401})
        many.push_back({QString::number(i)});
    expectAgrees(t, ix, {"房号"}, many);
}

TEST(Index, CompositeKeysMatchEveryPart)
{
    test::TempData d;
    d.make("zh", kFields, {row("A", "张三"), row("A", "李四"), row("B", "张三"), row("A", "张三")});
    Database db(d.path());
    Table& t = db.table("zh");
    const Index& ix = t.index({u"房号", u"姓名"});
    const std::vector<QStringList> keys{{"A", "张三"}, {"A", "李四"}, {"B", "张三"}, {"B", "李四"}, {"A张", "三"}};
    expectAgrees(t, ix, {"房号", "姓名"}, keys);
    EXPECT_EQ(ix.find({"A", "张三"}), (std::vector<std::uint32_t>{0, 3}));
    {
        UnitOfWork u(db);
        u.set(t, 0, 1, QStringLiteral("李四"));
        u.commit();
    }
    expectAgrees(t, ix, {"房号", "姓名"}, keys);
    EXPECT_FALSE(ix.contains({"A", "😀"})); // a key GBK cannot hold is in no table
    EXPECT_THROW(ix.find({"A"}), std::logic_error);
}
