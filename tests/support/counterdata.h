/*
 * Sets up an office with an empty set of tables for 2026, fills in bills on request and reads
 * results back from the table files. The constructor creates the year's files and puts their
 * directory on the search path before a table such as sfd is asked for by name. Bills are written
 * through the database in one unit of work. The reading helpers open the files separately, so a
 * test compares what was stored and not what the open database holds in memory.
 */
#pragma once
// Residents of two communities and the bills of this year's sfd, for the tests of the counter
// logic and screens; the screen context with every permission and community 01 current.
#include "store/unitofwork.h"
#include "support/officedata.h"

#include "store/schema.h"

#include <QDate>

namespace tv::test {

// An aggregate filled by position, so reordering the members silently changes the meaning of the
// existing initialisers.
struct Bill {
    QString number;           // 单据号
    QString resident;         // 住户编号
    QString charge;           // 交费名称
    // Decimal text that putBills parses and dereferences at once, so it must be a valid number.
    // The pointer is not owned; string literals live long enough.
    const char* due = "0";    // 应交金额
    bool paid = false;        // 处理情况
    // The default is the day billNo writes into the number. Changing it here changes neither the
    // number nor the remark.
    QDate raised{2026, 3, 1}; // 交费日期
    QString remark = QStringLiteral("2026年3月");
};

// A bill number of resident `resident` for item `item` with counter `n`.
inline QString billNo(const char* resident, const char* item, int n)
{
    // The item number starts at offset 17, after nine characters of resident and eight of date:
    // 010101101, 0002 and 100 give 010101101202603010002100. Code that cuts the item out of the
    // number relies on these widths.
    return QString::fromLatin1(resident) + QStringLiteral("20260301") + QString::fromLatin1(item) + QString::number(n);
}

class CounterData {
public:
    CounterData()
    {
        QDir(office.dir().file(QStringLiteral("data"))).mkpath(QStringLiteral("2026"));
        for (const auto& t : schema::yearlyTables())
            Database::createTableFile(office.dir().data(QStringLiteral("2026/") + t.name + QStringLiteral(".dbf")),
                                      t.fields, {});
        // This replaces the whole search path, so the directories outside the year have to be
        // listed again.
        db().setSearchPath(
            {QStringLiteral("data"), QStringLiteral("form"), QStringLiteral("img"), QStringLiteral("data/2026")});
        office.putCommunities({{"01", "阳光小区", {}, {}, {}, {}, {}, {}}, {"02", "河畔小区", {}, {}, {}, {}, {}, {}}});
        // Two residents in different communities share the name 张三, so a name alone does not
        // identify one; the number, whose first two digits are the community, does.
        office.putResidents({OfficeData::resident("010101101", "张三", "0571-1234567"),
                             OfficeData::resident("020201102", "张三", "0571-7654321"),
                             OfficeData::resident("010102201", "李四")});
    }

    Database& db() { return office.db(); }

    void putBills(const std::vector<Bill>& bills)
    {
        Table& t = db().table(QStringLiteral("sfd"));
        UnitOfWork u(db());
        // 应交金额 is set directly and is not 单价 times 数量, which would be 0 here. 是否交费 is true for
        // paid and unpaid bills alike; only 处理情况 carries the paid state.
        for (const Bill& b : bills) {
            Row r = t.blankRow();
            const auto set = [&](const char16_t* f, Value v) { r[std::size_t(t.field(f))] = std::move(v); };
            set(u"单据号", b.number);
            set(u"住户编号", b.resident);
            set(u"交费名称", b.charge);
            set(u"交费日期", b.raised);
            set(u"单价", *Decimal::parseText(QString::fromLatin1(b.due)));
            set(u"数量", Decimal::integer(0));
            set(u"分摊系数", Decimal::integer(0));
            set(u"应交金额", *Decimal::parseText(QString::fromLatin1(b.due)));
            set(u"处理情况", b.paid);
            set(u"摘要", b.remark);
            set(u"是否交费", true);
            u.append(t, r);
        }
        // One commit covers the whole list, and it has to come before the helpers that read the
        // file.
        u.commit();
    }

    // A receipt of the year before in data/2025 (its jfjl and jfmx): 2025000031 of 010101101
    // 张三, 50.00 in cash on 2025-12-31 at 16:00 by 002 李收款, one line 有线电视.
    void putReceiptOfTheYearBefore()
    {
        QDir(office.dir().data(QString())).mkpath(QStringLiteral("2025"));
        // Decimal(5000, 2) is 50.00. The directory of 2025 is not added to the search path here.
        Database::createTableFile(office.dir().data(QStringLiteral("2025/jfjl.dbf")), schema::jfjl(),
                                  {Table::rowOf(schema::jfjl(), {{u"收据号", QStringLiteral("2025000031")},
                                                                 {u"交费日期", QDate(2025, 12, 31)},
                                                                 {u"交费时间", QStringLiteral("16:00:00")},
                                                                 {u"管理员编号", QStringLiteral("002")},
                                                                 {u"管理员", QStringLiteral("李收款")},
                                                                 {u"小区号", QStringLiteral("01")},
                                                                 {u"住户编号", QStringLiteral("010101101")},
                                                                 {u"姓名", QStringLiteral("张三")},
                                                                 {u"应收金额", Decimal(5000, 2)},
                                                                 {u"实收金额", Decimal(5000, 2)},
                                                                 {u"减免金额", Decimal(0, 2)},
                                                                 {u"收款方式", QStringLiteral("现金")},
                                                                 {u"收到金额", Decimal(5000, 2)},
                                                                 {u"找零", Decimal(0, 2)},
                                                                 {u"状态", QStringLiteral("正常")}})});
        // The line belongs to its receipt through the same 收据号, and its amount equals the
        // receipt's 50.00.
        Database::createTableFile(office.dir().data(QStringLiteral("2025/jfmx.dbf")), schema::jfmx(),
                                  {Table::rowOf(schema::jfmx(), {{u"收据号", QStringLiteral("2025000031")},
                                                                 {u"单据号", billNo("010101101", "0004", 100)},
                                                                 {u"交费名称", QStringLiteral("有线电视")},
                                                                 {u"应交金额", Decimal(5000, 2)}})});
    }

    // 处理情况 of every bill, in table order, as the file on disk holds it.
    std::vector<bool> paidOnDisk() const
    {
        const Table t(office.dir().data(QStringLiteral("2026/sfd.dbf")), QStringLiteral("sfd"), false);
        std::vector<bool> out;
        t.scan([&](const RecordView& r) { out.push_back(r.logical(t.field(u"处理情况"))); });
        return out;
    }
    QByteArray sfdBytes() const { return office.dir().bytes(QStringLiteral("data/2026/sfd.dbf")); }
    static QByteArray fileBytes(const QString& absPath)
    {
        QFile f(absPath);
        // A file that cannot be opened gives the same empty array as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The rows of data/dy_sfd as the file holds them: 费用项目, 费用明细, 金额 (untrimmed).
    std::vector<QStringList> receiptTable() const
    {
        const Table t(office.dir().data(QStringLiteral("dy_sfd.dbf")), QStringLiteral("dy_sfd"), false);
        std::vector<QStringList> out;
        t.scan([&](const RecordView& r) {
            // Columns are taken by position, so this depends on the field order of dy_sfd. The
            // amount comes from the raw bytes, which keeps its padding visible to a comparison.
            out.push_back({r.text(0), r.text(1), QString::fromLatin1(r.raw(2).toByteArray())});
        });
        return out;
    }

    OfficeData office;
};

// The counter screens' bills: 010101101 owes 水费 0.10 and 物业费 0.20 and has paid 电费 5.00;
// 020201102 owes 水费 56.80.
inline std::vector<Bill> counterBills()
{
    // Put into an empty sfd, these make paidOnDisk return false, false, true, false. The open
    // bills of 010101101 add up to 0.30, a sum that binary floating point would not hit exactly.
    return {{billNo("010101101", "0002", 100), "010101101", "水费", "0.10"},
            {billNo("010101101", "0001", 100), "010101101", "物业费", "0.20"},
            {billNo("010101101", "0003", 100), "010101101", "电费", "5.00", true},
            {billNo("020201102", "0002", 100), "020201102", "水费", "56.80"}};
}

} // namespace tv::test
