/*
 * Turns the rows of dy_gdl_temp into lines of text and hands such lines to the printed layout or
 * the export sheet. listingLines reads whatever the table holds at that moment, so fillListing has
 * to run before it. The lines carry no column names, so the order of the fields here and the order
 * of the headings have to change together.
 */
#include "listinglines.h"

#include "months.h"

#include "reports/fixedchargelistinglayout.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/textcodec.h"

namespace tv::fixedcharge {

std::vector<QStringList> listingLines(Database& db)
{
    const Table& t = db.table(QStringLiteral("dy_gdl_temp"));
    std::vector<int> fields, cells; // the cells: the state and the months, a few values over and over
    for (const char16_t* f : {u"住址", u"姓名", u"电话", u"手机", u"收费名称"})
        fields.push_back(t.field(f));
    cells.push_back(t.field(u"情况"));
    for (const char16_t* m : schema::kMonthFields)
        cells.push_back(t.field(m));
    gbk::RepeatedText cellText;
    std::vector<QStringList> out;
    out.reserve(t.rowCount());
    t.scan([&](const RecordView& r) {
        QStringList line;
        // Five text fields, the state and twelve months: 18 entries a line.
        line.reserve(qsizetype(fields.size() + cells.size()));
        for (int f : fields)
            line << r.text(f);
        for (int f : cells)
            line << cellText.decode(r.key(f));
        out.push_back(std::move(line));
    });
    return out;
}

namespace {

QStringList monthCaptions()
{
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << monthCaption(m);
    return months;
}

} // namespace

reports::PagedLayout dyGdlLayout(std::vector<QStringList> lines, const QString& range)
{
    return reports::fixedChargeListingLayout(std::move(lines), monthCaptions(), range);
}

Sheet listingSheet(std::vector<QStringList> lines, const QString& title)
{
    std::vector<SheetColumn> columns;
    // The headings follow the field order of listingLines, 6 fixed ones and then 12 months; a
    // column added to one but not the other would shift the data under the wrong heading.
    for (const QString& h : QStringList{QStringLiteral("住址"), QStringLiteral("姓名"), QStringLiteral("电话"),
                                        QStringLiteral("手机"), QStringLiteral("收费名称"), QStringLiteral("情况")} +
                                monthCaptions())
        columns.push_back({h, SheetColumn::Kind::Text});
    return textSheet(title, std::move(columns), std::move(lines));
}

} // namespace tv::fixedcharge
