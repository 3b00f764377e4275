#include "receiptprint.h"

#include "residentlookup.h"

#include "platform/platform.h"
#include "shell/appcontext.h"
#include "store/database.h"
#include "store/schema.h"

#include <QFile>

namespace tv {

QString receiptAmount(Money amount)
{
    return amount.toString().rightJustified(10, QLatin1Char(' '));
}

QString receiptNumber(const QString& resident, const QDateTime& at)
{
    return resident.trimmed() + at.toString(QStringLiteral("yyyyMMddHHmm"));
}

std::vector<reports::ReceiptLine> receiptLines(const std::vector<BillRow>& bills, int lines)
{
    std::vector<reports::ReceiptLine> out;
    for (const BillRow& b : bills)
        out.push_back({b.charge, b.remark, receiptAmount(b.due)});
    while (int(out.size()) < lines)
        out.push_back({QStringLiteral("."), {}, {}});
    return out;
}

void writeReceiptTable(Database& db, const std::vector<reports::ReceiptLine>& lines)
{
    const QString path = db.path(QStringLiteral("data/dy_sfd.dbf"));
    if (!QFile::exists(path))
        Database::createTableFile(path, schema::dySfd(), {});
    std::vector<Row> rows;
    rows.reserve(lines.size());
    // The amount keeps its leading blanks: it goes in as the field's bytes, not as text (which
    // the store trims).
    for (const auto& l : lines)
        rows.push_back({l.item, l.detail, l.amount.isEmpty() ? Value() : Value(l.amount.toLatin1())});
    UnitOfWork unit(db);
    unit.replaceRows(db.tableAt(path), rows);
    unit.commit();
}

void printReceipt(AppContext& ctx, QWidget* parent, const ReceiptRequest& request)
{
    reports::Receipt r;
    r.lines = receiptLines(request.bills, ctx.login.dyts);
    writeReceiptTable(ctx.db, r.lines);
    const QDateTime now = ctx.platform.now();
    r.title = ctx.login.dybt.trimmed();
    r.number = receiptNumber(request.residentNumber, now);
    r.residentNumber = request.residentNumber.trimmed();
    r.residentName = request.residentName.trimmed();
    r.address = request.address.trimmed();
    r.community = communityName(ctx.db, r.residentNumber.left(2));
    r.date = now.date();
    r.total = request.total;
    r.capitals = capitalDigits(request.total);
    r.cashier = ctx.login.gly;
    reports::preview(ctx.platform, parent, QStringLiteral("收费单打印"),
                     reports::receiptLayout(r, reports::receiptPaper(ctx.login.sfdzx)));
}

} // namespace tv
