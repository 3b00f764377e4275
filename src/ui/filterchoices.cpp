/*
 * Fills combo boxes from a table for use as filters: one entry for everything, then one per row in
 * the order of the number field. The two public functions differ only in table, fields and
 * wording.
 */
#include "filterchoices.h"

#include "rowselection.h"

#include "store/database.h"

#include <QComboBox>

namespace tv {

namespace {

void addChoices(QComboBox* box, Database& db, const QString& table, const char16_t* numberField,
                const char16_t* nameField, const QString& all, const QString& between)
{
    box->addItem(all, QString());
    const Table& t = db.table(table);
    const int number = t.field(numberField), name = t.field(nameField);
    for (std::uint32_t r : sortedRows(t, {number})) {
        const RecordView row = t.at(r);
        // The number is stored apart from the shown text, so a reader of the choice need not cut
        // it out of "001 王管理".
        box->addItem(row.text(number) + between + row.text(name), row.text(number));
    }
}

} // namespace

void addCommunityChoices(QComboBox* box, Database& db)
{
    addChoices(box, db, QStringLiteral("xq"), u"小区号", u"小区名", QStringLiteral("00全部小区"), QString());
}

void addOperatorChoices(QComboBox* box, Database& db)
{
    addChoices(box, db, QStringLiteral("gly"), u"管理员编号", u"管理员", QStringLiteral("全部管理员"),
               QStringLiteral(" "));
}

} // namespace tv
