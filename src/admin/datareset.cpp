/*
 * Clears the chosen data tables and resets the settings row in a single unit of work. refusal()
 * judges a choice and run() carries it out without judging it again, so a caller has to ask
 * refusal() first. Captions and table names both come from kItems, indexed by Item. Scrambling
 * follows the commit and reports its failure separately.
 */
#include "datareset.h"

#include "store/decimal.h"
#include "store/scramble.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"

namespace tv::datareset {

namespace {

struct ItemInfo {
    const char16_t* caption;
    const char* table;
    bool yearly;
};

// Entry i describes Item i, so the order must match the enum: Bills is 4, and kItems[4] is sfd.
constexpr ItemInfo kItems[kItemCount] = {
    {u"清空住户资料", "zhzl", false},  {u"初始化系统配置数据", "config", false}, {u"清空单位数据", "dw", false},
    {u"清空管理员数据", "gly", false}, {u"清空收费单据", "sfd", true},           {u"清空抄表数据", "new", true},
    {u"清空收费项目", "sfxm", false},  {u"清空小区资料", "xq", false},           {u"清空固定类监测表", "gdl", true},
};

// The settings row after a reset.
void resetSettings(UnitOfWork& u, Table& config)
{
    std::optional<std::uint32_t> row;
    config.scan([&](const RecordView& r) {
        if (!row)
            row = r.recno();
    });
    // An empty config table stays empty; no row is added.
    if (!row)
        return;
    const QString blank = QStringLiteral(" ");
    const auto set = [&](const char16_t* field, const Value& v) { u.set(config, *row, config.field(field), v); };
    set(u"检测分辩率", true);
    set(u"自动登陆", false);
    set(u"小区名", blank);
    set(u"用户名", blank);
    set(u"密码", blank);
    set(u"自动背景", false);
    set(u"背景", QStringLiteral("01"));
    set(u"打印条数", Decimal::integer(7));
    set(u"收费单标题", QStringLiteral("."));
    set(u"收费单纸型", QStringLiteral("B5"));
}

} // namespace

QString caption(Item item) { return QString::fromUtf16(kItems[item].caption); }

std::optional<QString> refusal(const Choice& choice)
{
    bool any = false;
    for (bool b : choice)
        any = any || b;
    if (!any)
        return QStringLiteral("至少选择一个项目！,请选择要清空的项目!");
    if (choice[Communities] && !choice[Administrators])
        return QStringLiteral("清空小区资料须同时清空管理员数据!");
    return std::nullopt;
}

std::optional<QString> run(Database& db, const QString& year1, const Choice& choice)
{
    db.closeAll();
    UnitOfWork u(db);
    for (int i = 0; i < kItemCount; ++i) {
        if (!choice[std::size_t(i)])
            continue;
        const ItemInfo& item = kItems[i];
        const QString file = QLatin1String(item.table) + QStringLiteral(".dbf");
        // With year1 "2026" the bills are 2026/sfd.dbf under the data directory, while the
        // residents are zhzl.dbf directly in it.
        Table& t = item.yearly ? db.tableAt(db.dataDir() + QLatin1Char('/') + year1 + QLatin1Char('/') + file)
                               : db.tableAt(db.dataDir() + QLatin1Char('/') + file);
        if (i == Settings)
            resetSettings(u, t);
        else
            u.replaceRows(t, {});
        // The payment and certificate records of the year go with its bills.
        if (i == Bills)
            for (const char* records : {"jfjl", "jfmx", "zmjl"})
                u.replaceRows(db.tableAt(db.dataDir() + QLatin1Char('/') + year1 + QLatin1Char('/') +
                                         QLatin1String(records) + QStringLiteral(".dbf")),
                              {});
    }
    u.commit();
    try {
        // Runs whatever was ticked. The clearing is already committed, so the error is returned:
        // thrown, it would look like a failed reset to the caller.
        scramble::bringTo(db, scramble::Form::Scrambled);
    } catch (const StoreError& e) {
        return e.message();
    }
    return std::nullopt;
}

} // namespace tv::datareset
