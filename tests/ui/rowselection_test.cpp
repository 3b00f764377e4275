// The list screens' search conditions on stored bytes agree with the text rule of
// shorterLengthMatch, and selections come out in key order.
#include "support/programdir.h"
#include "ui/rowselection.h"
#include "ui/textmatch.h"

#include "store/unitofwork.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace Qt::StringLiterals;

namespace {

// One-field table holding `values`, in this order.
struct Names {
    // The directory must exist before the database opens in it, and the table reference is taken
    // from that database, so these members depend on being declared in this order.
    test::ProgramDir dir;
    Database db{dir.path()};
    Table& t;
    explicit Names(const QStringList& values) : t(db.table(QStringLiteral("xq")))
    {
        UnitOfWork u(db);
        for (const QString& v : values) {
            // Only the name field is set; the other fields stay as blankRow gives them. Rows are
            // appended in the order of values, so the record number equals the position in the
            // list.
            Row r = t.blankRow();
            r[std::size_t(t.field(u"小区名"))] = v;
            u.append(t, r);
        }
        u.commit();
    }
};

} // namespace

TEST(TextCondition, AgreesWithTheShorterLengthRule)
{
    // The 8 stored values are tried with each of the 12 typed texts. They cover an empty field,
    // quotes, mixed letter and Chinese text, and typed characters such as an emoji that no stored
    // value contains.
    const QStringList stored{u"阳光花园"_s, u"阳光"_s, u""_s, u"花园"_s, u"A中"_s, u"O'Neil \"x\""_s, u"12"_s, u"阳"_s};
    const QStringList typed{u"阳光"_s, u"阳光花园小区"_s, u"花"_s,     u"A"_s,   u"A中国"_s, u"O'Neil"_s, u"O\""_s,
                            u"1"_s,    u"13"_s,           u" 阳光 "_s, u"阳😀"_s, u"😀"_s};
    Names names(stored);
    const int field = names.t.field(u"小区名");
    for (const QString& ty : typed) {
        const TextCondition c(field, ty);
        names.t.scan([&](const RecordView& r) {
            EXPECT_EQ(c.matches(r), shorterLengthMatch(r.text(field), ty))
                << r.text(field).toStdString() << " / " << ty.toStdString();
        });
    }
}

TEST(TextCondition, EmptyBoxIsNoCondition)
{
    Names names({u"阳光"_s});
    // Blanks alone count as an empty box: the condition is inactive and matches the row.
    const TextCondition c(names.t.field(u"小区名"), u"   "_s);
    EXPECT_FALSE(c.active());
    EXPECT_TRUE(c.matches(names.t.at(0)));
}

TEST(TextCondition, DigitsCompareTelephonesWithOrWithoutTheHyphen)
{
    // The telephone numbers go into the name field because that is the one field Names fills; the
    // comparison mode is given to the condition, not taken from the field.
    Names names({u"0571-1234567"_s, u"05711234567"_s, u"0571-7654321"_s, u""_s});
    const int field = names.t.field(u"小区名");
    // found holds one expected result per row. Typed 0571-12 becomes 057112, which begins rows 0
    // and 1 but not 05717654321. 1234567 matches neither of the first two, since comparison starts
    // at the first digit. The empty row 3 matches every case.
    const struct {
        const char16_t* typed;
        std::vector<bool> found;
    } cases[] = {
        {u"0571-1234567", {true, true, false, true}}, {u"05711234567", {true, true, false, true}},
        {u"0571-12", {true, true, false, true}},      {u"0571", {true, true, true, true}},
        {u"1234567", {false, false, false, true}},
    };
    for (const auto& c : cases) {
        const TextCondition cond(field, QString::fromUtf16(c.typed), TextCondition::Compare::Digits);
        for (std::uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(cond.matches(names.t.at(i)), c.found[i])
                << QString::fromUtf16(c.typed).toStdString() << " row " << i;
    }
}

TEST(SortedRows, OrdersByStoredKeyKeepingTableOrderAmongEquals)
{
    Names names({u"02"_s, u"10"_s, u"01"_s, u"02"_s, u"1"_s});
    const int field = names.t.field(u"小区名");
    // Keys compare as text: 01, 02, 02, 1, 10. The two rows with 02 are records 0 and 3 and keep
    // that order.
    EXPECT_EQ(sortedRows(names.t, {field}), (std::vector<std::uint32_t>{2, 0, 3, 4, 1}));
    // The filter drops records 0 and 3, and the remaining ones keep their key order.
    EXPECT_EQ(sortedRows(names.t, {field}, [&](const RecordView& r) { return r.text(field) != u"02"_s; }),
              (std::vector<std::uint32_t>{2, 4, 1}));
}
