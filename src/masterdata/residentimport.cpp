#include "residentimport.h"

#include "residententry.h"

#include "store/keys.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"

#include <set>

namespace tv {

namespace {

// In the resident list's order; the first six must be there, the others may be missing.
enum Column { Community, Name, Area, Building, Unit, Room, Number, Telephone, Mobile, Employer, kColumns };
const char16_t* const kCaptions[kColumns] = {u"小区号", u"姓名",     u"建筑面积", u"栋号", u"单元",
                                             u"房号",   u"住户编号", u"联系电话", u"手机", u"工作单位"};
constexpr int kRequired = Number;
// The resident list's order of the columns.
const Column kShown[] = {Number, Name, Area, Telephone, Mobile, Community, Building, Unit, Room, Employer};

QStringList captions(int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out << QString::fromUtf16(kCaptions[i]);
    return out;
}

// The boxes of the entry screen as the clerk would leave them: the screen gives community,
// building and unit two digits when the box is left, and makes the code of the address.
ResidentEntryForm formOf(const ReadSheet& sheet, const SheetColumns& cols, std::size_t row)
{
    const auto cell = [&](Column c) { return cols.text(sheet, row, c); };
    const auto two = [&](Column c) { return cell(c).isEmpty() ? QString() : keys::padded(cell(c), 2); };
    ResidentEntryForm f;
    f.community = two(Community);
    f.building = two(Building);
    f.unit = two(Unit);
    f.room = cell(Room);
    f.code = f.building + f.unit + f.room;
    f.name = cell(Name);
    f.area = cell(Area);
    f.telephone = cell(Telephone);
    f.mobile = cell(Mobile);
    f.employer = cell(Employer);
    return f;
}

struct Checked {
    ImportPreview preview;
    std::vector<Row> rows; // per line that passes
};

Checked check(Database& db, const ReadSheet& sheet)
{
    const SheetColumns cols = findColumns(sheet, captions(0, kRequired), captions(kRequired, kColumns));
    Checked out;
    out.preview.captions = QStringList{QStringLiteral("检查结果")} + residentImportCaptions();
    Table& zhzl = db.table(QStringLiteral("zhzl"));
    std::set<QString> taken;
    UnitOfWork trial(db); // never committed: the store's own test of every value
    for (std::size_t r = cols.header + 1; r < sheet.rows.size(); ++r) {
        if (cols.blank(sheet, r))
            continue;
        const ResidentEntryForm f = formOf(sheet, cols, r);
        PreviewLine line;
        line.sheetRow = r + 1;
        // The values as the entry boxes would hold them (the parts padded), after the check result.
        const QString shown[kColumns] = {f.community,          f.name,      f.area,   f.building, f.unit, f.room,
                                         f.community + f.code, f.telephone, f.mobile, f.employer};
        line.cells << QString();
        for (Column c : kShown)
            line.cells << shown[c];
        const QString number = cols.text(sheet, r, Number);
        Row row;
        const EntrySave s = prepareResident(db, f, row);
        if (s.outcome == EntrySave::Refused)
            line.problem = s.refusal->message;
        else if (s.outcome == EntrySave::Mismatch || (!number.isEmpty() && number != f.community + f.code))
            line.problem = QStringLiteral("住户编号与小区号、栋号、单元、房号不符!");
        else if (taken.contains(f.community + f.code))
            line.problem = QStringLiteral("用户编号已存在,请重新输入！");
        else {
            try {
                trial.append(zhzl, row);
                taken.insert(f.community + f.code);
                out.rows.push_back(std::move(row));
            } catch (const StoreError& e) {
                line.problem = e.message();
            }
        }
        line.cells[0] = line.problem;
        out.preview.lines.push_back(std::move(line));
    }
    return out;
}

} // namespace

QStringList residentImportCaptions()
{
    QStringList out;
    for (Column c : kShown)
        out << QString::fromUtf16(kCaptions[c]);
    return out;
}

std::vector<SheetColumn> residentTemplateColumns()
{
    std::vector<SheetColumn> out;
    for (Column c : kShown) {
        const SheetColumn::Kind kind = c == Area                    ? SheetColumn::Kind::Number
                                       : c == Name || c == Employer ? SheetColumn::Kind::Text
                                                                    : SheetColumn::Kind::Code;
        out.push_back({QString::fromUtf16(kCaptions[c]), kind});
    }
    return out;
}

ImportPreview checkResidents(Database& db, const ReadSheet& sheet) { return check(db, sheet).preview; }

std::size_t importResidents(Database& db, const ReadSheet& sheet)
{
    const Checked checked = check(db, sheet);
    if (checked.rows.empty())
        return 0;
    Table& zhzl = db.table(QStringLiteral("zhzl"));
    UnitOfWork unit(db);
    for (const Row& row : checked.rows)
        unit.append(zhzl, row);
    unit.commit();
    return checked.rows.size();
}

} // namespace tv
