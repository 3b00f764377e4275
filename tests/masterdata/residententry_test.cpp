/*
 * Tests the checks on a resident entry form and the saving of that form as a row of zhzl. The
 * checks are driven by filling an empty form box by box. Saving starts from one complete form,
 * changes a few members for each case and then reads the table back from disk. The fixture stores
 * one community and one resident first, so a table nobody wrote to still lists just 010101102.
 */
#include "support/officedata.h"

#include "masterdata/residententry.h"
#include "store/storeerror.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {

// The parts agree with each other: building 01, unit 01 and room 101 form the code 0101101, and
// community 01 in front makes the resident number 010101101.
const ResidentEntryForm kComplete{"01", "0101101", "张三", "85.5", "0571-1234567", "", "01", "01", "101", "某公司"};

} // namespace

namespace tv {
// This overload has to stand in namespace tv, because GoogleTest finds it through the namespace of
// its argument.
void PrintTo(const EntryRefusal& r, std::ostream* os) { *os << r.message.toStdString() << " @" << int(r.box); }
} // namespace tv

TEST(ResidentEntryChecks, RunInOrderWithTheirMessageAndBox)
{
    // Each row fills one more box of an empty form: the refusal is always the next check's.
    using B = EntryBox;
    struct Step {
        QString ResidentEntryForm::*box;
        QString value;
        EntryRefusal refusal; // before this box is filled
    };
    const Step steps[] = {
        {&ResidentEntryForm::community, "01", {"小区号不能为空!", B::Community}},
        {&ResidentEntryForm::code, "0101101", {"住户编号有误,请重新输入!", B::Code}},
        {&ResidentEntryForm::name, "张三", {"住户姓名,请重新输入!", B::Name}},
        {&ResidentEntryForm::area, "85.5", {"建筑面积有误,请重新输入!", B::Area}},
        {&ResidentEntryForm::mobile, "13900000000", {"联系电话有误,至少输入一部电话!", B::Telephone}},
        {&ResidentEntryForm::building, "01", {"住户栋号有误,请重新输入!", B::Building}},
        {&ResidentEntryForm::unit, "01", {"住户单元号,请重新输入!", B::Unit}},
        {&ResidentEntryForm::room, "10", {"住户房号有误,请重新输入!", B::Room}},
        {&ResidentEntryForm::room, "101", {"房号格式不对,应为三位!", B::Room}},
    };
    // Boxes with only blanks count as empty, and an area of 0 counts as not given.
    ResidentEntryForm f{"  ", " ", "", "0", "", "", "", "", "", ""};
    for (const Step& s : steps) {
        // The form is checked before the step's value goes in, so the room can appear twice: first
        // empty, then with two digits.
        EXPECT_EQ(checkEntry(f), std::optional<EntryRefusal>(s.refusal)) << s.value.toStdString();
        f.*s.box = s.value;
    }
    EXPECT_EQ(checkEntry(f), std::nullopt);
    // Zero, too large, negative, a third decimal and plain text are all refused; the other boxes
    // are complete by now, so only the area decides.
    for (const char* area : {"0.00", "10000", "-5", "12.345", "八十", "9999.999"}) {
        f.area = area;
        EXPECT_EQ(checkEntry(f), std::optional<EntryRefusal>({"建筑面积有误,请重新输入!", B::Area})) << area;
    }
    f.area = "9999.99";
    EXPECT_EQ(checkEntry(f), std::nullopt) << "the largest area the box takes";
}

class SaveResident : public testing::Test {
protected:
    SaveResident()
    {
        tables.putCommunities({{"01", "阳光", {}, {}, {}, {}, {}, {}}});
        tables.putResidents({test::OfficeData::resident("010101102", "住户")});
    }
    QStringList onDisk(const char16_t* field) const { return tables.onDisk("zhzl", field); }
    test::OfficeData tables;
};

TEST_F(SaveResident, AppendsTheRowOnDiskWithTheTelephoneDigits)
{
    ResidentEntryForm f = kComplete;
    f.name = " 张三 ";
    ASSERT_EQ(saveResident(tables.db(), f).outcome, EntrySave::Saved);

    // The new row goes behind the existing one, which is why the lines below read the last value
    // of each field.
    EXPECT_EQ(onDisk(u"住户编号"), QStringList({"010101102", "010101101"}));
    EXPECT_EQ(onDisk(u"姓名").back(), "张三");
    EXPECT_EQ(onDisk(u"联系电话").back(), "05711234567");
    // The area is stored with two decimals, 85.5 as 85.50.
    EXPECT_EQ(onDisk(u"建筑面积").back(), "85.50");
    const QStringList parts{onDisk(u"小区号").back(), onDisk(u"栋号").back(), onDisk(u"单元").back(),
                            onDisk(u"房号").back(), onDisk(u"工作单位").back()};
    EXPECT_EQ(parts, QStringList({"01", "01", "01", "101", "某公司"}));
}

TEST_F(SaveResident, RefusesOrStopsWithoutWriting)
{
    using F = ResidentEntryForm;
    struct Case {
        const char* what;
        std::vector<std::pair<QString F::*, QString>> changes;
        EntrySave::Outcome outcome;
        QString message;
    };
    // In the first case code and room change together, so that the code still equals building,
    // unit and room and the save gets as far as the taken number.
    const Case cases[] = {
        {"number taken", {{&F::code, "0101102"}, {&F::room, "102"}}, EntrySave::Refused, "用户编号已存在,请重新输入！"},
        {"code is not building + unit + room", {{&F::code, "01011"}}, EntrySave::Mismatch, ""},
        {"community of one character", {{&F::community, "1"}}, EntrySave::Refused, "住户编号有误,请重新输入!"},
        {"a check fails", {{&F::name, ""}}, EntrySave::Refused, "住户姓名,请重新输入!"},
        {"no such community", {{&F::community, "07"}}, EntrySave::Refused, "小区号不存在,请重新输入!"},
    };
    for (const Case& c : cases) {
        F f = kComplete;
        for (const auto& [box, value] : c.changes)
            f.*box = value;
        const EntrySave r = saveResident(tables.db(), f);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        // A mismatch carries no refusal; the null string used in its place equals the empty
        // message of that case.
        EXPECT_EQ(r.refusal ? r.refusal->message : QString(), c.message) << c.what;
        EXPECT_EQ(onDisk(u"住户编号"), QStringList({"010101102"})) << c.what;
    }
}

TEST_F(SaveResident, AValueTooWideIsRefusedWholeAndNothingIsWritten)
{
    ResidentEntryForm f = kComplete;
    // Forty characters do not fit the name field; the save throws instead of storing a shortened
    // name.
    f.name = QString(40, QChar(u'张'));
    EXPECT_THROW(saveResident(tables.db(), f), StoreError);
    EXPECT_EQ(onDisk(u"住户编号"), QStringList({"010101102"}));
}
