#include "residentlookup.h"

#include "store/database.h"

#include <QRegularExpression>

#include <algorithm>

namespace tv {

namespace {

// The digits of an entry of digits and hyphens; empty for any other entry.
QString phoneDigits(const QString& entry)
{
    QString digits;
    for (const QChar c : entry) {
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c != QLatin1Char('-'))
            return {};
    }
    return digits;
}

// The residents whose mobile or telephone number has these digits. Mobiles are stored as digits;
// a telephone as digits, or as typed in resident management with one hyphen after an area code
// of up to four digits, so each of those spellings is looked up.
std::vector<std::uint32_t> byPhone(const Table& zhzl, const QString& digits)
{
    std::vector<std::uint32_t> out = zhzl.index({u"手机"}).find({digits});
    const Index& telephones = zhzl.index({u"联系电话"});
    const auto add = [&](const QString& stored) {
        const std::vector<std::uint32_t> found = telephones.find({stored});
        out.insert(out.end(), found.begin(), found.end());
    };
    add(digits);
    for (qsizetype areaCode = 0; areaCode <= std::min<qsizetype>(4, digits.size()); ++areaCode)
        add(digits.left(areaCode) + QLatin1Char('-') + digits.mid(areaCode));
    return out;
}

} // namespace

std::vector<ResidentCard> lookUpResidents(Database& db, const QString& community, const QString& entry)
{
    const QString wanted = entry.trimmed();
    if (wanted.isEmpty())
        return {};
    const Table& zhzl = db.table(QStringLiteral("zhzl"));
    std::vector<std::uint32_t> recnos = zhzl.index({u"姓名"}).find({wanted});
    if (const auto byNumber = zhzl.index({u"住户编号"}).first({community.trimmed() + wanted}))
        recnos.push_back(*byNumber);
    if (const QString digits = phoneDigits(wanted); !digits.isEmpty()) {
        const std::vector<std::uint32_t> phones = byPhone(zhzl, digits);
        recnos.insert(recnos.end(), phones.begin(), phones.end());
    }
    std::sort(recnos.begin(), recnos.end());
    recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());

    const int number = zhzl.field(u"住户编号"), name = zhzl.field(u"姓名"), building = zhzl.field(u"栋号"),
              unit = zhzl.field(u"单元"), room = zhzl.field(u"房号"), phone = zhzl.field(u"联系电话");
    std::vector<ResidentCard> out;
    for (std::uint32_t recno : recnos) {
        const RecordView r = zhzl.at(recno);
        out.push_back({r.text(number), r.text(name),
                       r.text(building) + QStringLiteral("栋") + r.text(unit) + QStringLiteral("单元") + r.text(room) +
                           QStringLiteral("号"),
                       r.text(phone)});
    }
    return out;
}

std::optional<QString> fullResidentNumber(Database& db, const QString& entry)
{
    const QString number = entry.trimmed();
    static const QRegularExpression nineDigits(QStringLiteral("^[0-9]{9}$"));
    if (!nineDigits.match(number).hasMatch())
        return std::nullopt;
    if (!db.table(QStringLiteral("zhzl")).index({u"住户编号"}).contains({number}))
        return std::nullopt;
    return number;
}

QString communityName(Database& db, const QString& community)
{
    const Table& xq = db.table(QStringLiteral("xq"));
    const auto recno = xq.index({u"小区号"}).first({community});
    return recno ? xq.at(*recno).text(xq.field(u"小区名")) : QString();
}

} // namespace tv
