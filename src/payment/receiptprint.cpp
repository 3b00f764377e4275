/*
 * Builds the printed receipt by two routes: printReceipt() from bills handed over by a screen,
 * printRecordedReceipt() from a stored payment. Both fill a reports::Receipt with padded lines and
 * end in show(), which writes the print table before it opens the preview, so a failed write
 * throws with nothing on screen. receiptsOf() tells a caller which receipt, if there is one,
 * stands behind a paid bill.
 */
#include "receiptprint.h"

#include "paymentrecord.h"
#include "residentlookup.h"

#include "platform/platform.h"
#include "session/appcontext.h"
#include "store/schema.h"
#include "store/unitofwork.h"

#include <QFile>

namespace tv {

// 12.50 gets five blanks in front; a text longer than ten characters is not cut.
QString receiptAmount(Money amount) { return amount.toString().rightJustified(10, QLatin1Char(' ')); }

QString receiptNumber(const QString& resident, const QDateTime& at)
{
    return resident.trimmed() + at.toString(QStringLiteral("yyyyMMddHHmm"));
}

namespace {

// The print table's filler lines up to `lines`.
std::vector<reports::ReceiptLine> padded(std::vector<reports::ReceiptLine> out, int lines)
{
    // Two bills on a five-line form get three filler lines; with six bills the loop never runs.
    while (int(out.size()) < lines)
        out.push_back({QStringLiteral("."), {}, {}});
    return out;
}

// Writes the print table from the receipt's lines and shows the receipt in the preview.
void show(AppContext& ctx, QWidget* parent, reports::Receipt& r)
{
    writeReceiptTable(ctx.db, r.lines);
    r.title = ctx.login.dybt.trimmed();
    // The capitals are derived from r.total, so a caller must have set it before show().
    r.capitals = capitalDigits(r.total);
    reports::preview(ctx.platform, parent, QStringLiteral("收费单打印"),
                     reports::receiptLayout(r, reports::receiptPaper(ctx.login.sfdzx)));
}

} // namespace

std::vector<reports::ReceiptLine> receiptLines(const std::vector<BillRow>& bills, int lines)
{
    std::vector<reports::ReceiptLine> out;
    for (const BillRow& b : bills)
        out.push_back({b.charge, b.remark, receiptAmount(b.due)});
    return padded(std::move(out), lines);
}

void writeReceiptTable(Database& db, const std::vector<reports::ReceiptLine>& lines)
{
    // On a first run there is no table to open, so an empty one is created before its rows are
    // replaced.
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
    // The clock is read once, so the number and the printed date agree even around midnight.
    const QDateTime now = ctx.platform.now();
    r.number = receiptNumber(request.residentNumber, now);
    r.residentNumber = request.residentNumber.trimmed();
    r.residentName = request.residentName.trimmed();
    r.address = request.address.trimmed();
    // The first two characters of a resident number are its community.
    r.community = communityName(ctx.db, r.residentNumber.left(2));
    r.date = now.date();
    r.total = request.total;
    r.cashier = ctx.login.gly;
    show(ctx, parent, r);
}

std::optional<history::Receipt> recordedReceipt(Database& db, const QString& number)
{
    const Table& records = db.table(QStringLiteral("jfjl"));
    const std::optional<std::uint32_t> row = records.index({u"收据号"}).first({number.trimmed()});
    if (!row)
        return std::nullopt;
    history::Receipt r = history::readReceipt(records, *row);
    r.lines = history::linesOf({0, &records, &db.table(QStringLiteral("jfmx"))}, r.number);
    return r;
}

// The result has one entry for each bill in the order given, empty where no receipt fits, so
// callers can pair the two lists by position.
QStringList receiptsOf(Database& db, const std::vector<BillRow>& paid)
{
    const Table& records = db.table(QStringLiteral("jfjl"));
    const Table& lines = db.table(QStringLiteral("jfmx"));
    const int lineReceipt = lines.field(u"收据号"), lineDue = lines.field(u"应交金额"), state = records.field(u"状态");
    QStringList out;
    for (const BillRow& b : paid) {
        QString found;
        // A bill can have lines on several receipts: paid on A, voided, then paid again on B. A's
        // line is passed over because A is no longer 正常, and B's is taken if its amount equals the
        // bill's.
        for (std::uint32_t line : lines.index({u"单据号"}).find({b.number.trimmed()})) {
            const RecordView l = lines.at(line);
            const QString number = l.text(lineReceipt);
            const auto record = records.index({u"收据号"}).first({number});
            if (l.money(lineDue) == b.due && record && records.at(*record).text(state) == payrecord::kNormal) {
                found = number;
                break;
            }
        }
        out << found;
    }
    return out;
}

void printRecordedReceipt(AppContext& ctx, QWidget* parent, const history::Receipt& receipt, bool reprint)
{
    reports::Receipt r;
    std::vector<reports::ReceiptLine> lines;
    for (const history::Line& l : receipt.lines)
        lines.push_back({l.charge, l.remark, receiptAmount(l.due)});
    r.lines = padded(std::move(lines), ctx.login.dyts);
    r.number = receipt.number;
    r.residentNumber = receipt.resident;
    r.residentName = receipt.name;
    // The address is read from the resident's present card, not from the receipt. Only an exact
    // match of the full number counts; without one the address stays empty.
    for (const ResidentCard& c : lookUpResidents(ctx.db, receipt.resident.left(2), receipt.resident.mid(2)))
        if (c.number == receipt.resident)
            r.address = c.address;
    r.community = communityName(ctx.db, receipt.resident.left(2));
    r.date = receipt.date;
    // Total and capitals show what was paid: with 100.00 due and 20.00 reduced they say 80.00,
    // while the settlement carries the other two amounts.
    r.total = receipt.paid;
    r.cashier = receipt.operatorName;
    r.settlement =
        reports::Receipt::Settlement{receipt.due, receipt.reduction, receipt.reductionReason, receipt.method};
    if (receipt.state == payrecord::kVoided)
        r.mark = payrecord::kVoided;
    else if (reprint)
        r.mark = QStringLiteral("补打");
    show(ctx, parent, r);
}

} // namespace tv
