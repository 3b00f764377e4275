#include "residentlookup.h"

#include "store/database.h"

#include <algorithm>

namespace tv {

std::vector<ResidentCard> lookUpResidents(Database& db, const QString& community, const QString& entry)
{
    const QString wanted = entry.trimmed();
    if (wanted.isEmpty())
        return {};
    const Table& zhzl = db.table(QStringLiteral("zhzl"));
    std::vector<std::uint32_t> recnos = zhzl.index({u"姓名"}).find({wanted});
    if (const auto byNumber = zhzl.index({u"住户编号"}).first({community.trimmed() + wanted}))
        recnos.push_back(*byNumber);
    std::sort(recnos.begin(), recnos.end());
    recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());

    const int number = zhzl.field(u"住户编号"), name = zhzl.field(u"姓名"), building = zhzl.field(u"栋号"),
              unit = zhzl.field(u"单元"), room = zhzl.field(u"房号"), phone = zhzl.field(u"联系电话");
    std::vector<ResidentCard> out;
    for (std::uint32_t recno : recnos) {
        const RecordView r = zhzl.at(recno);
        out.push_back({r.text(number), r.text(name),
                       r.text(building) + QStringLiteral("栋") + r.text(unit) + QStringLiteral("单元") + r.text(room)
                           + QStringLiteral("号"),
                       r.text(phone)});
    }
    return out;
}

QString communityName(Database& db, const QString& community)
{
    const Table& xq = db.table(QStringLiteral("xq"));
    const auto recno = xq.index({u"小区号"}).first({community});
    return recno ? xq.at(*recno).text(xq.field(u"小区名")) : QString();
}

} // namespace tv
