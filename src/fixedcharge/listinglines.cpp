#include "listinglines.h"

#include "months.h"

#include "reports/fixedchargelistinglayout.h"
#include "store/database.h"
#include "store/schema.h"

namespace tv::fixedcharge {

std::vector<QStringList> listingLines(Database& db)
{
    const Table& t = db.table(QStringLiteral("dy_gdl_temp"));
    std::vector<int> fields;
    for (const char16_t* f : {u"住址", u"姓名", u"电话", u"手机", u"收费名称", u"情况"})
        fields.push_back(t.field(f));
    for (const char16_t* m : schema::kMonthFields)
        fields.push_back(t.field(m));
    std::vector<QStringList> out;
    t.scan([&](const RecordView& r) {
        QStringList cells;
        for (int f : fields)
            cells << r.text(f);
        out.push_back(std::move(cells));
    });
    return out;
}

reports::PagedLayout dyGdlLayout(std::vector<QStringList> lines, const QString& range)
{
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << monthCaption(m);
    return reports::fixedChargeListingLayout(std::move(lines), months, range);
}

} // namespace tv::fixedcharge
