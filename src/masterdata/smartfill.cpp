/*
 * Works out what the entry boxes hold for the next resident after one is saved. nextEntry() picks
 * between a nearly empty form and smart fill, and for the latter has nextAddress() step the saved
 * address through the block like a counter, each full place carrying into the next.
 */
#include "smartfill.h"

namespace tv {

namespace {

// A missing character or a non-digit counts as 0.
int digitAt(const QString& text, int i) { return i < text.size() && text[i].isDigit() ? text[i].digitValue() : 0; }

QString twoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

} // namespace

Address nextAddress(const SmartFillSettings& s, const Address& saved)
{
    int building = saved.building.trimmed().toInt();
    int unit = saved.unit.trimmed().toInt();
    const QString room = saved.room.trimmed();
    int floor = digitAt(room, 0), household = digitAt(room, 2);

    // With 6 floors of 2 households, "101" leads to "102", "102" to "201", and "602" to "101" in
    // the next unit.
    if (household < s.households) {
        ++household;
    } else if (floor < s.floors) {
        ++floor, household = 1;
    } else if (unit < s.units) {
        ++unit, floor = 1, household = 1;
    } else if (building < s.buildings) {
        ++building, unit = 1, floor = 1, household = 1;
    } else {
        return {saved.building.trimmed(), saved.unit.trimmed(), room};
    }
    return {twoDigits(building), twoDigits(unit),
            QString::number(floor) + QLatin1Char('0') + QString::number(household)};
}

ResidentEntryForm nextEntry(const ResidentEntryForm& saved, const SmartFillSettings* s)
{
    ResidentEntryForm next;
    next.area = QStringLiteral("0");
    if (!s) {
        next.community = saved.community;
        return next;
    }
    const Address a = nextAddress(*s, {saved.building, saved.unit, saved.room});
    next.building = a.building;
    next.unit = a.unit;
    next.room = a.room;
    // Seven characters without the community: "02", "01" and "301" give "0201301".
    next.code = a.building + a.unit + a.room;
    if (s->carryArea)
        next.area = saved.area;
    if (s->carryEmployer)
        next.employer = saved.employer;
    if (s->carryCommunity)
        next.community = saved.community;
    return next;
}

} // namespace tv
