// The no-arrears certificate: issued only to a resident who owes nothing, under the name of the
// organization, numbered once and kept in zmjl.
#include "store/unitofwork.h"
#include "support/counterdata.h"

#include "payment/certificate.h"
#include "store/serials.h"

#include "support/everywrite.h"

#include <gtest/gtest.h>

using namespace tv;
using test::billNo;

namespace {

const QDate kDay(2026, 3, 9);
const payrecord::Operator kClerk{QStringLiteral("002"), QStringLiteral("李收款"), false};

struct Office {
    test::CounterData data;
    explicit Office(bool organization = true)
    {
        if (organization) {
            Table& dw = data.db().table(QStringLiteral("dw"));
            UnitOfWork u(data.db());
            u.append(dw, {QStringLiteral("旧物业公司")});
            u.append(dw, {QStringLiteral("东湖物业管理有限公司")});
            u.commit();
        }
        data.putBills({{billNo("010101101", "0001", 100), "010101101", "物业费", "80.00", true},
                       {billNo("010102201", "0002", 100), "010102201", "水费", "12.35"},
                       {billNo("010102201", "0003", 100), "010102201", "电费", "0.20"}});
    }
    std::variant<certificate::Refusal, certificate::Issued> issue(const QString& resident)
    {
        return certificate::issue(data.db(), kClerk, resident, kDay, QStringLiteral("2026"));
    }
    std::uint32_t issuedOnDisk() const
    {
        return Table(data.office.dir().data(QStringLiteral("2026/zmjl.dbf")), QStringLiteral("zmjl"), false).rowCount();
    }
};

} // namespace

TEST(Certificate, IssuedToAResidentWhoOwesNothing)
{
    Office o;
    const auto done = o.issue(QStringLiteral("010101101"));
    ASSERT_TRUE(std::holds_alternative<certificate::Issued>(done))
        << std::get<certificate::Refusal>(done).message.toStdString();
    const auto& c = std::get<certificate::Issued>(done);
    EXPECT_EQ(c.number, QStringLiteral("2026000001"));
    EXPECT_EQ(c.organization, QStringLiteral("东湖物业管理有限公司"));
    EXPECT_EQ(c.community, QStringLiteral("阳光小区"));
    EXPECT_EQ(c.address, QStringLiteral("01栋01单元101号"));
    EXPECT_EQ(c.name, QStringLiteral("张三"));
    EXPECT_EQ(c.statement, QStringLiteral("截至2026年03月09日,该住户无任何欠费。"));

    const Table zmjl(o.data.office.dir().data(QStringLiteral("2026/zmjl.dbf")), QStringLiteral("zmjl"), false);
    ASSERT_EQ(zmjl.rowCount(), 1u);
    const RecordView r = zmjl.at(0);
    EXPECT_EQ(r.text(zmjl.field(u"证明号")), QStringLiteral("2026000001"));
    EXPECT_EQ(r.date(zmjl.field(u"日期")), kDay);
    EXPECT_EQ(r.text(zmjl.field(u"住户编号")), QStringLiteral("010101101"));
    EXPECT_EQ(r.text(zmjl.field(u"姓名")), QStringLiteral("张三"));
    EXPECT_EQ(r.text(zmjl.field(u"管理员")), QStringLiteral("李收款"));
    EXPECT_EQ(std::get<certificate::Issued>(o.issue(QStringLiteral("010101101"))).number, QStringLiteral("2026000002"));
}

TEST(Certificate, RefusedWithNothingWritten)
{
    const struct {
        const char* what;
        bool organization;
        QString resident;
        QString message;
        QStringList bills;
    } cases[] = {
        {"open bills are listed",
         true,
         "010102201",
         "该住户还有 2 张单据未交,不能开具无欠费证明:\n" + billNo("010102201", "0003", 100) +
             " 电费 2026年3月 0.20元\n" + billNo("010102201", "0002", 100) + " 水费 2026年3月 12.35元",
         {billNo("010102201", "0003", 100) + " 电费 2026年3月 0.20元",
          billNo("010102201", "0002", 100) + " 水费 2026年3月 12.35元"}},
        {"no organization", false, "010101101", "没有单位名称,不能开具无欠费证明!请在系统初始化中重新设置单位。", {}},
        {"no resident", true, " ", "请先选择住户!", {}},
        {"an unknown resident", true, "019999999", "住户 019999999 不存在!", {}},
    };
    for (const auto& c : cases) {
        Office o(c.organization);
        const auto done = o.issue(c.resident);
        ASSERT_TRUE(std::holds_alternative<certificate::Refusal>(done)) << c.what;
        EXPECT_EQ(std::get<certificate::Refusal>(done), (certificate::Refusal{c.message, c.bills})) << c.what;
        EXPECT_EQ(o.issuedOnDisk(), 0u) << c.what;
    }
}

TEST(Certificate, IsOnDiskWholeOrNotAtAll)
{
    test::failEachWriteInTurn<Office>([](Office& o) { o.issue(QStringLiteral("010101101")); },
                                      [](Office& o, bool) {
                                          Database again(o.data.office.dir().path());
                                          again.recover();
                                          again.setSearchPath({QStringLiteral("data"), QStringLiteral("data/2026")});
                                          const std::uint32_t rows = again.table(QStringLiteral("zmjl")).rowCount();
                                          EXPECT_LE(rows, 1u);
                                          EXPECT_EQ(
                                              serials::next(again, serials::Kind::Certificate, QStringLiteral("2026")),
                                              rows ? QStringLiteral("2026000002") : QStringLiteral("2026000001"));
                                      });
}
