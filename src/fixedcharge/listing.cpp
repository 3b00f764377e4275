/*
 * Fills the work table dy_gdl_temp for one listing. fillListing scans the month rows of gdl, keeps
 * those that match the range and the state, and adds the community, resident and item names
 * through indexes. Wanted and StateFilter encode their conditions once before the scan so that
 * each row can be tested on its stored bytes. The chosen rows are gathered in memory, and only
 * then is the table's content replaced, so each fill discards the one before it.
 */
#include "listing.h"

#include "masterdata/monthrows.h"
#include "store/dbfformat.h"
#include "store/schema.h"
#include "store/textcodec.h"
#include "store/unitofwork.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tv::fixedcharge {

QString listingCaption(Listing l)
{
    switch (l) {
    case Listing::Owing:
        return QStringLiteral("打印未交或未交清项目数据");
    case Listing::NeverPaid:
        return QStringLiteral("打印从未交费项目数据");
    case Listing::Partly:
        return QStringLiteral("打印部分已交项目数据");
    case Listing::Paid:
        return QStringLiteral("打印已交清项目费数据");
    case Listing::All:
        return QStringLiteral("打印所选范围全部数据");
    }
    return {};
}

namespace {

// The stored bytes a condition asks for, trimmed; a value no table can hold matches nothing.
struct Wanted {
    bool any = true;
    std::optional<QByteArray> bytes;
    explicit Wanted(const QString& value) : any(value.trimmed().isEmpty()), bytes(gbk::encode(value.trimmed())) {}
    // Both sides are trimmed, so padding in a stored part does not prevent a match. A blank
    // condition accepts everything, including a part that is itself blank.
    bool matches(QByteArrayView stored) const
    {
        return any || (bytes && dbf::trimmed(stored) == QByteArrayView(*bytes));
    }
};

// Which 情况 a listing selects, as stored.
struct StateFilter {
    Listing listing;
    QByteArray unpaid = gbk::encode(MonthRows::kUnpaid).value(), partly = gbk::encode(MonthRows::kPartly).value(),
               paid = gbk::encode(MonthRows::kPaid).value();
    // Exact comparison with the encoded state words: a row whose state is none of the three, for
    // example blank, shows up only under All.
    bool selects(QByteArrayView state) const
    {
        switch (listing) {
        case Listing::Owing:
            return state == QByteArrayView(partly) || state == QByteArrayView(unpaid);
        case Listing::NeverPaid:
            return state == QByteArrayView(unpaid);
        case Listing::Partly:
            return state == QByteArrayView(partly);
        case Listing::Paid:
            return state == QByteArrayView(paid);
        case Listing::All:
            return true;
        }
        return false;
    }
};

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
    const int communityName = xq.field(u"小区名"), name = zhzl.field(u"姓名"), telephone = zhzl.field(u"联系电话"),
              mobile = zhzl.field(u"手机"), itemName = sfxm.field(u"收费名称");
    const int outNumber = out.field(u"编号"), outResident = out.field(u"住户编号"), outState = out.field(u"情况"),
              outAddress = out.field(u"住址"), outName = out.field(u"姓名"), outTelephone = out.field(u"电话"),
              outMobile = out.field(u"手机"), outItem = out.field(u"收费名称");
    std::array<int, 12> outMonths{};
    for (int m = 1; m <= 12; ++m)
        outMonths[std::size_t(m - 1)] = out.field(schema::kMonthFields[std::size_t(m - 1)]);

    // A part left blank does not restrict, so giving only a community lists all its buildings,
    // units and rooms.
    const Wanted community(range.community), building(range.building), unit(range.unit), room(range.room),
        item(range.item);
    const StateFilter states{listing};
    // Cuts up to n bytes out of a resident number, and gives an empty view when the number ends
    // before `from`; the bounds are needed because sliced must stay inside the data. The number is
    // read as 2 bytes of community, 2 of building, 2 of unit and 3 of room: "010203301" gives 01,
    // 02, 03 and 301. For "01020" the unit is "0" and the room is empty, which only a blank
    // condition or no condition matches.
    const auto part = [](QByteArrayView resident, qsizetype from, qsizetype n) {
        return from < resident.size() ? resident.sliced(from, std::min(n, resident.size() - from)) : QByteArrayView();
    };
    std::vector<Row> listed;
    gdl.scan([&](const RecordView& r) {
        // Decided on the stored bytes; only the rows listed are decoded.
        const QByteArrayView who = r.key(rows.residentField());
        if (!community.matches(part(who, 0, 2)) || !building.matches(part(who, 2, 2)) ||
            !unit.matches(part(who, 4, 2)) || !room.matches(part(who, 6, 3)) ||
            !item.matches(r.key(rows.itemField())) || !states.selects(r.key(rows.stateField())))
            return;
        const QString resident = r.text(rows.residentField());
        // Starts from a blank row so that columns not filled below hold the table's blank value.
        Row row = out.blankRow();
        const auto set = [&](int f, const QString& v) { row[std::size_t(f)] = v; };
        // Copied as stored where both tables hold the field at one width: nothing to decode.
        const auto copy = [&](int to, int from) {
            const QByteArrayView raw = r.raw(from);
            if (raw.size() == out.fields()[std::size_t(to)].width)
                row[std::size_t(to)] = raw.toByteArray();
            else
                set(to, r.text(from));
        };
        copy(outNumber, rows.numberField());
        copy(outResident, rows.residentField());
        copy(outState, rows.stateField());
        for (int m = 1; m <= 12; ++m)
            copy(outMonths[std::size_t(m - 1)], rows.monthField(m));
        // Each of the three lookups may find nothing; the row is still listed, with the columns
        // concerned left blank. The address joins the community's name to the trimmed parts of the
        // number, so "010203301" ends in 02栋03单元301号.
        if (const auto c = communities.first({resident.left(2)}))
            set(outAddress, xq.at(*c).text(communityName) + resident.mid(2, 2).trimmed() + QStringLiteral("栋") +
                                resident.mid(4, 2).trimmed() + QStringLiteral("单元") + resident.mid(6, 3).trimmed() +
                                QStringLiteral("号"));
        if (const auto p = residents.first({resident})) {
            const RecordView z = zhzl.at(*p);
            set(outName, z.text(name));
            set(outTelephone, z.text(telephone));
            set(outMobile, z.text(mobile));
        }
        if (const auto i = items.first({r.text(rows.itemField())}))
            set(outItem, sfxm.at(*i).text(itemName));
        listed.push_back(std::move(row));
    });
    // Written only after the scan has finished. The replacement also runs when nothing was
    // selected, which empties the table so that an earlier listing's rows cannot be printed as
    // this one's.
    UnitOfWork writes(db);
    writes.replaceRows(out, listed);
    writes.commit();
    // Zero tells the caller that the listing selected nothing.
    return int(listed.size());
}

} // namespace tv::fixedcharge
