/*
 * Makes the master data of an office from a scale and a seed: communities, their charge items and
 * their residents. makeOffice draws the names and the community sizes first, then goes community
 * by community, appending items and residents to flat vectors that a community refers to by index.
 * Separate random streams for addresses, items, layouts, residents and names keep a change in one
 * kind of draw from shifting the others.
 */
#include "office.h"

#include "names.h"
#include "rng.h"

#include <algorithm>
#include <stdexcept>

namespace tv::gendata {

namespace {

// First number of each stream name; a community or resident index may follow it. Changing a value
// or the order here changes the data a seed gives.
enum Stream : std::uint64_t { kCommunityStream = 1, kLayoutStream, kItemStream, kResidentStream, kNameStream };

QString two(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

// Filled by position. A price is priceLo plus a whole number of priceStep, so the step must not be
// 0, even where both bounds are equal.
struct ItemTemplate {
    const char16_t* kind;
    const char16_t* meter;
    const char16_t* name;
    const char16_t* cycle;
    std::int64_t priceLo, priceHi, priceStep; // fen
    const char16_t* scope;
    Formula formula;
    const char16_t* notes;
    std::int64_t capacity;
};

// The items every community has: two meters, then four fixed items (one of each formula).
const ItemTemplate kMeteredItems[] = {
    {u"非固定类", u"水表", u"水费", u"按双月收取", 280, 420, 10, u"全部住户", Formula::Metered,
     u"每两个月抄表一次,按实际用水量收费", 10000},
    {u"非固定类", u"电表", u"电费", u"按双月收取", 53, 68, 1, u"全部住户", Formula::Metered, u"按户表读数收费", 100000},
};
// The order is binding: the plans in year.cpp list their billing periods item by item in this
// order, and its slots 2 to 5 index these four.
const ItemTemplate kFixedItems[] = {
    {u"固定类", u"", u"物业管理费", u"按月收取", 80, 280, 10, u"全部住户", Formula::AreaMonths,
     u"按建筑面积每平方米每月收取", 10000},
    {u"固定类", u"", u"卫生费", u"按月收取", 800, 2000, 100, u"全部住户", Formula::PerMonth, u"每户每月收取", 10000},
    {u"固定类", u"", u"有线电视费", u"按年收取", 18000, 30000, 1000, u"部分住户", Formula::PerYear,
     u"开通有线电视的住户每年收取", 10000},
    {u"固定类", u"", u"公共照明费", u"按半年收取", 2000, 6000, 500, u"全部住户", Formula::Flat,
     u"楼道及小区公共照明,每半年收取一次", 10000},
};
// Some communities also keep a deposit, which no billing screen raises.
const ItemTemplate kOtherItem = {u"其它类", u"", u"装修押金", u"按年收取",      200000,
                                 200000,    1,   u"部分住户", Formula::Metered, u"装修完毕验收合格后退还",
                                 10000};

ChargeItem makeItem(const ItemTemplate& t, int number, Rng& rng)
{
    ChargeItem item;
    item.number = QString::number(number).rightJustified(4, QLatin1Char('0'));
    item.kind = QString::fromUtf16(t.kind);
    item.meter = QString::fromUtf16(t.meter);
    item.name = QString::fromUtf16(t.name);
    item.cycle = QString::fromUtf16(t.cycle);
    // Draws a number of steps, then scales it: for water, 0 to 14 steps of 10 fen on top of 280
    // give 2.80 to 4.20 yuan.
    item.price = Money::fromFen(t.priceLo + rng.between(0, (t.priceHi - t.priceLo) / t.priceStep) * t.priceStep);
    item.scope = QString::fromUtf16(t.scope);
    // Water of common areas is shared out onto the households in about half the communities.
    item.share = item.meter == u"水表" && rng.percent(50) ? Money::fromFen(50 * rng.between(1, 4)) : Money();
    item.formula = t.formula;
    item.notes = QString::fromUtf16(t.notes);
    item.capacity = t.capacity;
    return item;
}

// Split `total` residents over `parts` communities of uneven size, each getting at least one.
std::vector<int> communitySizes(int total, int parts, Rng& rng)
{
    // Each community gets one resident beforehand, and the rest are split by weight, so total must
    // be at least parts. Example: 10 residents and weights 60 and 140 leave 8 to split; the shares
    // are 2 (remainder 80) and 5 (remainder 120), the one left over goes to the second, and the
    // sizes are 3 and 7.
    std::vector<std::int64_t> weight(parts);
    std::int64_t sum = 0;
    for (auto& w : weight)
        sum += (w = rng.between(50, 150));
    std::vector<int> size(parts, 1);
    int left = total - parts;
    std::vector<std::pair<std::int64_t, int>> remainder;
    for (int c = 0; c < parts; ++c) {
        const std::int64_t share = std::int64_t(total - parts) * weight[c];
        size[c] += int(share / sum);
        left -= int(share / sum);
        remainder.emplace_back(share % sum, c);
    }
    // Sorting through reverse iterators puts the largest remainder first. Fewer residents are left
    // over than there are communities, so the loop below stays inside the vector.
    std::sort(remainder.rbegin(), remainder.rend());
    for (int i = 0; i < left; ++i)
        ++size[remainder[i].second];
    return size;
}

// A resident's telephones: most have a mobile, many a landline, everyone at least one. The
// landline is stored with its hyphen by the management screen and without by the entry screen.
void telephones(Resident& r, Rng& rng)
{
    static const char* const kMobilePrefixes[] = {"133", "135", "136", "138", "139", "150", "151", "158",
                                                  "159", "177", "180", "186", "187", "189", "199"};
    // Of a hundred residents about 40 get just a mobile, 45 both and 15 just a landline. The
    // second draw is made only when there is a landline.
    const bool landline = rng.percent(60);
    const bool mobile = !landline || rng.percent(75);
    if (landline) {
        const QString number =
            QStringLiteral("8") + QString::number(rng.between(0, 999999)).rightJustified(6, QLatin1Char('0'));
        r.phone = QStringLiteral("0571") + (rng.percent(50) ? QStringLiteral("-") : QString()) + number;
    }
    if (mobile)
        r.mobile = QString::fromLatin1(kMobilePrefixes[rng.below(std::size(kMobilePrefixes))]) +
                   QString::number(rng.between(0, 99999999)).rightJustified(8, QLatin1Char('0'));
}

struct Layout {
    int units, floors, doors, buildings;
    int perBuilding() const { return units * floors * doors; }
};

// Buildings of six to nine floors (a room number holds one digit for the floor), one to four
// stairwells, two to four homes a landing; about one home in twelve stands empty.
Layout layoutFor(int residents, Rng& rng)
{
    static const int kFloors[] = {6, 7, 9};
    // The braces fix the order of the three draws from left to right, which a call with
    // parentheses would not.
    Layout l{int(rng.between(1, 4)), kFloors[rng.below(3)], int(rng.between(2, 4)), 0};
    // Adds the empty homes, then rounds up to whole buildings: 100 residents need 109 homes, and
    // at 36 homes a building that makes 4 buildings. The result never has fewer homes than
    // residents, which the choice of occupied homes in makeOffice relies on.
    const auto buildingsFor = [&](const Layout& x) {
        return (residents * 12 / 11 + x.perBuilding() - 1) / x.perBuilding();
    };
    // Building numbers have two digits. The largest layout holds 144 homes a building, so one
    // community can take up to 13,068 residents before the exception below.
    if (buildingsFor(l) > 99)
        l = {4, 9, 4, 0};
    l.buildings = std::max(1, buildingsFor(l));
    if (l.buildings > 99)
        throw std::invalid_argument("too many residents for one community's 99 buildings");
    return l;
}

} // namespace

QString formulaText(Formula f)
{
    // There is no default case, so a compiler can warn when a new formula is not handled here.
    // Metered leaves the switch for the last return.
    switch (f) {
    case Formula::Flat:
        return QStringLiteral("A.不使用公式");
    case Formula::PerMonth:
        return QStringLiteral("B.单价*月数");
    case Formula::PerYear:
        return QStringLiteral("C.单价*年");
    case Formula::AreaMonths:
        return QStringLiteral("D.单价*面积*月数");
    case Formula::Metered:
        break;
    }
    return QStringLiteral("E.单价*(数量+分摊系数)");
}

Office makeOffice(const Scale& scale, std::uint64_t seed)
{
    Office office;
    Rng names(seed, {kCommunityStream});
    office.organization = organizationName(names);
    const QStringList communityNamesInOrder = communityNames(names, scale.communities);
    Rng sizes(seed, {kLayoutStream});
    const std::vector<int> size = communitySizes(scale.residents, scale.communities, sizes);

    // Runs on across communities: the first has items 1 to 6, the second, which keeps a deposit, 7
    // to 13.
    int itemNumber = 0;
    for (int c = 0; c < scale.communities; ++c) {
        Community community;
        community.number = two(c + 1);
        community.name = communityNamesInOrder[c];
        Rng rng(seed, {kCommunityStream, std::uint64_t(c)});
        community.address = streetAddress(rng);
        community.remark =
            rng.percent(50) ? QStringLiteral("物业服务中心设在%1栋底层").arg(rng.between(1, 3)) : QString();

        Rng itemRng(seed, {kItemStream, std::uint64_t(c)});
        for (const ItemTemplate& t : kMeteredItems) {
            // The index is taken before the item is appended, so it is the position the item will
            // get. Indexes stay valid when the vector grows.
            community.metered.push_back(int(office.items.size()));
            office.items.push_back(makeItem(t, ++itemNumber, itemRng));
        }
        for (const ItemTemplate& t : kFixedItems) {
            community.fixed.push_back(int(office.items.size()));
            office.items.push_back(makeItem(t, ++itemNumber, itemRng));
        }
        community.items = community.metered;
        community.items.insert(community.items.end(), community.fixed.begin(), community.fixed.end());
        // Communities 1, 4, 7 and so on, counted from 0. The deposit goes into items alone, not
        // into metered or fixed, so the year's bills leave it out.
        if (c % 3 == 1) {
            community.items.push_back(int(office.items.size()));
            office.items.push_back(makeItem(kOtherItem, ++itemNumber, itemRng));
        }

        // Homes in building, unit, floor, door order; the occupied ones are chosen so that
        // exactly `size[c]` residents live there.
        Rng layoutRng(seed, {kLayoutStream, std::uint64_t(c)});
        const Layout layout = layoutFor(size[c], layoutRng);
        community.buildings = layout.buildings;
        community.dwellings = layout.buildings * layout.perBuilding();
        community.firstResident = int(office.residents.size());
        community.residents = size[c];
        int homesLeft = community.dwellings, residentsLeft = size[c];
        for (int b = 1; b <= layout.buildings; ++b)
            for (int u = 1; u <= layout.units; ++u)
                for (int f = 1; f <= layout.floors; ++f)
                    for (int d = 1; d <= layout.doors; ++d, --homesLeft) {
                        // A home is occupied with the chance residentsLeft in homesLeft. With 2
                        // residents for 3 homes, skipping the first makes the other two certain;
                        // with no residents left, nothing more is taken. The loop header counts
                        // homesLeft down, so a skipped home is counted too.
                        if (int(layoutRng.below(std::uint32_t(homesLeft))) >= residentsLeft)
                            continue;
                        --residentsLeft;
                        // The position in the whole office, taken before the append. It names the
                        // resident's streams here.
                        const int index = int(office.residents.size());
                        Rng who(seed, {kResidentStream, std::uint64_t(index)});
                        Resident r;
                        r.community = c;
                        r.building = two(b);
                        r.unit = two(u);
                        r.room = QString::number(f * 100 + d);
                        // The parts have fixed widths: community 01, building 03, unit 02, room
                        // 602 give 010302602. With up to 99 communities the loop order is
                        // therefore also the order of the numbers.
                        r.number = community.number + r.building + r.unit + r.room;
                        Rng nameRng(seed, {kNameStream, std::uint64_t(index)});
                        r.name = personName(nameRng);
                        // Homes of a landing differ in size; corner homes are the large ones.
                        const std::int64_t base = d == 1 || d == layout.doors ? 9000 : 6500;
                        // Gives 70.00 to 145.99 square metres for a corner home and 45.00 to
                        // 120.99 for the others.
                        r.areaHundredths = base + who.between(-2000, 5500) + who.between(0, 99);
                        telephones(r, who);
                        r.employer = employer(who);
                        office.residents.push_back(r);
                    }
        office.communities.push_back(community);
    }
    return office;
}

} // namespace tv::gendata
