/*
 * Issues a resident's no-arrears certificate or explains why it cannot be given. The checks run in
 * a fixed order (resident known, organization on record, no bill open), and the first that fails
 * returns a Refusal before a number is drawn. Only after them are the printed fields gathered and
 * the record stored, so an Issued that reaches the caller is already committed.
 */
#include "certificate.h"

#include "store/queries.h"
#include "store/serials.h"
#include "store/unitofwork.h"

namespace tv::certificate {

// Month and day are padded to two digits: 5 March 2024 gives "截至2024年03月05日,该住户无任何欠费。".
QString statementFor(const QDate& date)
{
    return QStringLiteral("截至%1,该住户无任何欠费。").arg(date.toString(QStringLiteral("yyyy年MM月dd日")));
}

std::variant<Refusal, Issued> issue(Database& db, const payrecord::Operator& op, const QString& resident,
                                    const QDate& today, const QString& year1)
{
    const QString number = resident.trimmed();
    const Table& zhzl = db.table(QStringLiteral("zhzl"));
    // A blank number skips the index search; the refusal then asks for a choice instead of
    // reporting an unknown resident.
    const std::optional<std::uint32_t> who =
        number.isEmpty() ? std::nullopt : zhzl.index({u"住户编号"}).first({number});
    if (!who)
        return Refusal{
            number.isEmpty() ? QStringLiteral("请先选择住户!") : QStringLiteral("住户 %1 不存在!").arg(number), {}};

    Issued out;
    const Table& dw = db.table(QStringLiteral("dw"));
    bool any = false;
    // Each row overwrites the name, so the last one scanned stays; `any` tells whether there was a
    // row at all.
    dw.scan([&](const RecordView& r) {
        out.organization = r.text(dw.field(u"单位名称"));
        any = true;
    });
    if (!any)
        return Refusal{QStringLiteral("没有单位名称,不能开具无欠费证明!请在系统初始化中重新设置单位。"), {}};

    const Table& sfd = db.table(QStringLiteral("sfd"));
    const std::vector<std::uint32_t> open = queries::openBillsOf(db, number);
    if (!open.empty()) {
        Refusal refusal{QStringLiteral("该住户还有 %1 张单据未交,不能开具无欠费证明:").arg(open.size()), {}};
        for (std::uint32_t recno : open) {
            const RecordView b = sfd.at(recno);
            refusal.openBills << QStringLiteral("%1 %2 %3 %4元")
                                     .arg(b.text(sfd.field(u"单据号")), b.text(sfd.field(u"交费名称")),
                                          b.text(sfd.field(u"摘要")), b.money(sfd.field(u"应交金额")).toString());
        }
        // The lines go into the message too, so a caller that shows only the message still lists
        // the bills: two open bills give the heading and two lines.
        refusal.message += QLatin1Char('\n') + refusal.openBills.join(QLatin1Char('\n'));
        return refusal;
    }

    const RecordView r = zhzl.at(*who);
    out.resident = number;
    out.name = r.text(zhzl.field(u"姓名"));
    out.address = r.text(zhzl.field(u"栋号")) + QStringLiteral("栋") + r.text(zhzl.field(u"单元")) +
                  QStringLiteral("单元") + r.text(zhzl.field(u"房号")) + QStringLiteral("号");
    const Table& xq = db.table(QStringLiteral("xq"));
    // A community number without a row in xq is no refusal: the community name just stays empty.
    if (const auto c = xq.index({u"小区号"}).first({r.text(zhzl.field(u"小区号"))}))
        out.community = xq.at(*c).text(xq.field(u"小区名"));
    out.date = today;
    out.statement = statementFor(today);
    out.number = serials::next(db, serials::Kind::Certificate, year1);

    Table& zmjl = db.table(QStringLiteral("zmjl"));
    UnitOfWork unit(db);
    unit.append(zmjl, zmjl.rowWith({{u"证明号", out.number},
                                    {u"日期", today},
                                    {u"住户编号", number},
                                    {u"姓名", out.name},
                                    {u"管理员", op.name.trimmed()}}));
    serials::issue(unit, db, serials::Kind::Certificate, out.number);
    unit.commit();
    return out;
}

} // namespace tv::certificate
