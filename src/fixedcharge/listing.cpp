#include "listing.h"

#include "masterdata/monthrows.h"
#include "store/database.h"
#include "store/schema.h"

namespace tv::fixedcharge {

QString listingCaption(Listing l)
{
    switch (l) {
    case Listing::Owing: return QStringLiteral("打印未交或未交清项目数据");
    case Listing::NeverPaid: return QStringLiteral("打印从未交费项目数据");
    case Listing::Partly: return QStringLiteral("打印部分已交项目数据");
    case Listing::Paid: return QStringLiteral("打印已交清项目费数据");
    case Listing::All: return QStringLiteral("打印所选范围全部数据");
    }
    return {};
}

namespace {

bool selects(Listing l, const QString& state)
{
    switch (l) {
    case Listing::Owing: return state == MonthRows::kPartly || state == MonthRows::kUnpaid;
    case Listing::NeverPaid: return state == MonthRows::kUnpaid;
    case Listing::Partly: return state == MonthRows::kPartly;
    case Listing::Paid: return state == MonthRows::kPaid;
    case Listing::All: return true;
    }
    return false;
}

bool within(const QString& part, const QString& wanted) { return wanted.isEmpty() || part.trimmed() == wanted.trimmed(); }

} // namespace

int fillListing(Database& db, const ListingRange& range, Listing listing)
{
    const MonthRows rows(db);
    const Table& gdl = rows.table();
    const Table& xq = db.table(QStringLiteral("xq"));
    const Table& zhzl = db.table(QStringLiteral("zhzl"));
    const Table& sfxm = db.table(QStringLiteral("sfxm"));
    Table& out = db.table(QStringLiteral("dy_gdl_temp"));
    const Index& communities = xq.index({u"小区号"});
    const Index& residents = zhzl.index({u"住户编号"});
    const Index& items = sfxm.index({u"项目编号"});

    std::vector<Row> listed;
    gdl.scan([&](const RecordView& r) {
        const QString resident = r.text(rows.residentField()), item = r.text(rows.itemField());
        const QString state = r.text(rows.stateField());
        if (!within(resident.mid(0, 2), range.community) || !within(resident.mid(2, 2), range.building) ||
            !within(resident.mid(4, 2), range.unit) || !within(resident.mid(6, 3), range.room) || !within(item, range.item) ||
            !selects(listing, state))
            return;
        Row row = out.blankRow();
        const auto set = [&](const char16_t* f, const QString& v) { row[std::size_t(out.field(f))] = v; };
        set(u"编号", r.text(rows.numberField()));
        set(u"住户编号", resident);
        set(u"情况", state);
        for (int m = 1; m <= 12; ++m)
            row[std::size_t(out.field(schema::kMonthFields[std::size_t(m - 1)]))] = r.text(rows.monthField(m));
        if (const auto c = communities.first({resident.left(2)}))
            set(u"住址", xq.at(*c).text(xq.field(u"小区名")) + resident.mid(2, 2).trimmed() + QStringLiteral("栋") +
                           resident.mid(4, 2).trimmed() + QStringLiteral("单元") + resident.mid(6, 3).trimmed() + QStringLiteral("号"));
        if (const auto p = residents.first({resident})) {
            const RecordView z = zhzl.at(*p);
            set(u"姓名", z.text(zhzl.field(u"姓名")));
            set(u"电话", z.text(zhzl.field(u"联系电话")));
            set(u"手机", z.text(zhzl.field(u"手机")));
        }
        if (const auto i = items.first({item}))
            set(u"收费名称", sfxm.at(*i).text(sfxm.field(u"收费名称")));
        listed.push_back(std::move(row));
    });
    UnitOfWork unit(db);
    unit.replaceRows(out, listed);
    unit.commit();
    return int(listed.size());
}

} // namespace tv::fixedcharge
