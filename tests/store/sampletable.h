#pragma once
// A table with a field of every kind the program writes, and rows that exercise each of them:
// Chinese text, decimals and negative numbers, true and false, a blank date, an empty memo
// a memo that fills one block exactly and one long enough to span many.
#include "store/field.h"
#include "store/table.h"

namespace tv::test {

enum SampleField { kRoom, kName, kArea, kPeople, kPaid, kMoved, kNote };

inline FieldList sampleFields()
{
    return {charField(u"房号", 12), charField(u"姓名", 30), numField(u"面积", 10, 2), numField(u"人数", 4),
            logicalField(u"已交"),  dateField(u"入住"),     memoField(u"备注")};
}

inline Row sampleRow(const QString& room, const QString& name, qint64 areaCents, qint64 people, bool paid,
                     const QDate& moved, const QString& note)
{
    return {room, name, Decimal(areaCents, 2), Decimal(people, 0), paid, moved, note};
}

inline QString longNote()
{
    return QStringLiteral("一楼东户,物业费按季度收取。").repeated(40); // 1080 bytes: 17 blocks
}

inline std::vector<Row> sampleRows()
{
    return {
        sampleRow("0101", "张三", 8950, 3, true, QDate(2024, 3, 1), "住户说明:门禁卡两张"),
        sampleRow("0102", "李四·欧阳", -1225, 0, false, QDate(), ""),
        sampleRow("0103", "王五", 999999999, 9999, true, QDate(1999, 12, 31), longNote()),
        sampleRow("0104", "赵六", 0, -999, false, QDate(2026, 2, 28),
                  QStringLiteral("整块").repeated(14)), // one block exactly
    };
}

} // namespace tv::test
