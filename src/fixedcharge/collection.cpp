/*
 * Reads one resident's fixed item for the detail screen and later records its payment as a bill.
 * openDetail supplies the texts and the unpaid months, checkCollection and collectionQuestion
 * serve the steps before the write, and collect looks up the resident and the months again before
 * it writes. The calls share nothing but the database. collect does not repeat the checks on
 * months, remark and amount, so checkCollection has to come first.
 */
#include "collection.h"

#include "fixedbill.h"
#include "generation.h"

#include "masterdata/monthrows.h"
#include "store/queries.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"

namespace tv::fixedcharge {

// The three lookups are independent: one that finds nothing leaves its part empty and the others
// still run.
DetailOpening openDetail(Database& db, const QString& resident, const QString& item)
{
    DetailOpening o;
    const Table& sfxm = db.table(QStringLiteral("sfxm"));
    if (const auto recno = sfxm.index({u"项目编号"}).first({item.trimmed()})) {
        const RecordView r = sfxm.at(*recno);
        o.item = DetailItem{r.text(sfxm.field(u"项目编号")), r.text(sfxm.field(u"收费名称")),
                            r.text(sfxm.field(u"收费类别")), r.text(sfxm.field(u"使用公式")),
                            r.money(sfxm.field(u"金额单价"))};
    }
    const Table& zhzl = db.table(QStringLiteral("zhzl"));
    if (const auto recno = zhzl.index({u"住户编号"}).first({resident.trimmed()})) {
        const RecordView r = zhzl.at(*recno);
        const auto part = [&](const char16_t* f) { return r.text(zhzl.field(f)); };
        o.resident = DetailResident{part(u"姓名"),
                                    part(u"小区号") + QStringLiteral("小区") + part(u"栋号") + QStringLiteral("栋") +
                                        part(u"单元") + QStringLiteral("单元") + part(u"房号") + QStringLiteral("号房"),
                                    r.number(zhzl.field(u"建筑面积"))};
    }
    MonthRows rows(db);
    if (const auto recno = rows.find(resident, item)) {
        const RecordView r = rows.table().at(*recno);
        // Month m sits at bit m - 1, so December is bit 11. Without a month row no bit is set and
        // every month box is locked.
        for (int m = 1; m <= 12; ++m)
            o.open.set(std::size_t(m - 1), r.text(rows.monthField(m)) == MonthRows::kUnpaid);
    }
    return o;
}

// The first failed check wins, and its box tells the screen where to put the focus.
std::optional<CollectionRefusal> checkCollection(const CollectionForm& form)
{
    if (form.ticked.none())
        return CollectionRefusal{QStringLiteral("你选择的范围有误,请重新选择!"), CollectionBox::None, kDetailTitle};
    if (form.remark.trimmed().isEmpty())
        return CollectionRefusal{QStringLiteral("备注说明不能为空! 请重新输入"), CollectionBox::Remark, kDetailTitle};
    // The screen passes an amount it cannot parse as zero, so that is stopped here as well.
    if (form.amount <= Money())
        return CollectionRefusal{QStringLiteral("收取费用数值错误! 请重新设置"), CollectionBox::Amount, kDetailTitle};
    return std::nullopt;
}

QString collectionQuestion(const QString& name, Money amount, const QString& charge)
{
    return QStringLiteral("确认要对") + name + QStringLiteral("收取") + QString::number(amount.roundedYuan()) +
           QStringLiteral("元的") + charge + QStringLiteral("吗?");
}

std::variant<CollectionRefusal, Collected> collect(Database& db, const Collection& c, const QDate& today)
{
    const Table& zhzl = db.table(QStringLiteral("zhzl"));
    if (zhzl.liveCount() == 0)
        return CollectionRefusal{kNoResidents, CollectionBox::None};
    const QString resident = c.resident.trimmed();
    // The nine characters split 2+2+2+3: 010203101 is 小区号 01, 栋号 02, 单元 03, 房号 101.
    const auto found = zhzl.index({u"小区号", u"栋号", u"单元", u"房号"})
                           .first({resident.mid(0, 2), resident.mid(2, 2), resident.mid(4, 2), resident.mid(6, 3)});
    if (!found)
        return CollectionRefusal{kNoneInRange, CollectionBox::None};
    const QString name = zhzl.at(*found).text(zhzl.field(u"姓名"));
    const QString billed = zhzl.at(*found).text(zhzl.field(u"住户编号")); // the bill's resident, as zhzl has it

    // The months are read again: another window may have charged them since the screen opened.
    MonthRows rows(db);
    const auto recno = rows.find(resident, c.item);
    if (!recno)
        return CollectionRefusal{QStringLiteral("没有找到该住户本年度该项目的交费月份记录,不能收费!"),
                                 CollectionBox::None, kDetailTitle};
    Row row = rows.table().read(*recno);
    bool stale = false;
    std::vector<int> ticked;
    forEachMonth(c.months, [&](int m) {
        ticked.push_back(m);
        const QString* cell = std::get_if<QString>(&row[std::size_t(rows.monthField(m))]);
        // A cell that holds no text counts as stale, like one that reads anything but "未交". One
        // such month refuses the whole collection.
        stale = stale || !cell || cell->trimmed() != MonthRows::kUnpaid;
    });
    if (stale)
        return CollectionRefusal{QStringLiteral("所选月份中已有交费记录,请关闭本窗口后重新查询再交费!"),
                                 CollectionBox::None, kDetailTitle};
    // Changes only the copy in memory; the table gets it from unit.update below.
    rows.setMonths(row, ticked, MonthRows::kPaid);

    Table& sfd = db.table(QStringLiteral("sfd"));
    QString number;
    try {
        // Taken before the unit of work opens, so running out of numbers ends as a refusal with
        // nothing to undo.
        number = BillNumbers(db, today, c.item).next(resident, name);
    } catch (const StoreError& e) {
        return CollectionRefusal{e.message(), CollectionBox::None, kDetailTitle};
    }
    UnitOfWork unit(db);
    // Bill and month row go into one commit: a bill without its paid months could be collected
    // twice, and paid months without a bill would lose the charge.
    queries::appendBill(unit, sfd, billRow(sfd, {number, billed, name, c.charge, c.remark, c.price, c.amount, today}));
    unit.update(rows.table(), *recno, row);
    unit.commit();
    return Collected{generationMessage(1) + QStringLiteral("\n下面转入收费窗口!")};
}

} // namespace tv::fixedcharge
