/*
 * Defines the columns of the program's tables and lists which tables there are. Each table has a
 * function returning one shared field list, built on its first call and kept for the rest of the
 * run. dataTables() and yearlyTables() pair these lists with file names, and the yearly rollover
 * creates missing tables from the latter. Widths that recur between tables must change together,
 * since numbers and names are copied or looked up from one table to another.
 */
#include "schema.h"

namespace tv::schema {

using namespace width;

// In calendar order, so index 0 is January. gdl() and dyGdlTemp() both make their month columns
// from this array, so a changed name changes both tables.
const char16_t* const kMonthFields[12] = {u"一月", u"二月", u"三月", u"四月", u"五月",   u"六月",
                                          u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};

const FieldList& xq()
{
    static const FieldList f{
        charField(u"小区号", 2),         charField(u"小区名", communityName),
        charField(u"小区地址", address), numField(u"楼宇数量", 6),
        numField(u"房屋数量", 6),        numField(u"住户数量", 6),
        numField(u"房屋空置数", 6),      memoField(u"备注"),
    };
    return f;
}

const FieldList& zhzl()
{
    // 住户编号 is as wide as its parts together: 小区号 2 + 栋号 2 + 单元 2 + 房号 3 = 9, the way
    // keys::residentNumber joins them.
    static const FieldList f{
        charField(u"住户编号", 9),   charField(u"姓名", personName),
        numField(u"建筑面积", 7, 2), charField(u"联系电话", 12),
        charField(u"手机", 11),      charField(u"小区号", 2),
        charField(u"栋号", 2),       charField(u"单元", 2),
        charField(u"房号", 3),       charField(u"工作单位", employer),
    };
    return f;
}

const FieldList& sfxm()
{
    // 项目编号 must stay 4 wide: keys::billNumber refuses an item of another length, and gdl stores
    // the same number in 4.
    static const FieldList f{
        charField(u"项目编号", 4),
        charField(u"小区号", 2),
        charField(u"收费类别", kind),
        charField(u"仪表名称", meterName),
        charField(u"收费名称", chargeName),
        charField(u"收费周期", cycle),
        numField(u"金额单价", 7, 2),
        charField(u"收费范围", scope),
        numField(u"分摊系数", 7, 2),
        charField(u"使用公式", formula),
        memoField(u"其它说明"),
        numField(u"容量", 10, 2),
    };
    return f;
}

const QStringList& permissionFields()
{
    // gly() makes one column per name, in this order, so an entry added or moved here changes the
    // layout of gly. The order within a group is not uniform: 收费项目 has 删 before 改, the others 改
    // before 删. Go by name, not by position.
    static const QStringList f{
        QStringLiteral("住户增"),     QStringLiteral("住户改"),     QStringLiteral("住户删"),
        QStringLiteral("小区增"),     QStringLiteral("小区改"),     QStringLiteral("小区删"),
        QStringLiteral("收费项目增"), QStringLiteral("收费项目删"), QStringLiteral("收费项目改"),
        QStringLiteral("数据备份"),   QStringLiteral("数据恢复"),   QStringLiteral("抄表单据"),
        QStringLiteral("固定单据"),   QStringLiteral("物业缴费"),   QStringLiteral("单据打印"),
        QStringLiteral("统计汇总"),   QStringLiteral("系统初始"),
    };
    return f;
}

const FieldList& gly()
{
    static const FieldList f = [] {
        FieldList l{charField(u"管理员编号", 3), charField(u"管理员", adminName), charField(u"密码", password),
                    charField(u"用户类型", userType)};
        // Logical columns are one byte wide; the permissions follow the four text columns that
        // identify the user.
        for (const QString& p : permissionFields())
            l.push_back({p, FieldKind::Logical, 1});
        return l;
    }();
    return f;
}

const FieldList& config()
{
    // 用户名 and 密码 take the same widths as 管理员 and 密码 in gly, so a value that fits there fits here
    // as well.
    static const FieldList f{
        logicalField(u"自动登陆"),
        logicalField(u"检测分辩率"),
        charField(u"用户名", adminName),
        charField(u"密码", password),
        charField(u"小区名", communityName),
        charField(u"背景", 2),
        logicalField(u"自动背景"),
        numField(u"打印条数", 3),
        charField(u"收费单标题", receiptTitle),
        charField(u"收费单纸型", 2),
    };
    return f;
}

const FieldList& dw()
{
    static const FieldList f{charField(u"单位名称", orgName)};
    return f;
}

const FieldList& newReadings()
{
    // Shared by new, old and the template kongbiao, so a change here reaches all three. 抄表编号 is 24
    // wide like 单据号 in sfd, because nextBillNumber checks a candidate against both. 处理情况 is text
    // here but logical in sfd: the same name needs a different accessor in each table.
    static const FieldList f{
        charField(u"住户编号", 9),    charField(u"项目", meterName), dateField(u"抄表日期"),
        numField(u"抄表数据", 10, 2), logicalField(u"底数"),         charField(u"抄表编号", 24),
        charField(u"处理情况", 6),
    };
    return f;
}

const FieldList& gdl()
{
    static const FieldList f = [] {
        // 编号 holds resident 9 + year 4 + item 4 = 17 characters, as keys::monthRowKey joins them.
        // The months are text cells, not numbers, and 情况 and 状态 share their width.
        FieldList l{charField(u"编号", 17), charField(u"住户编号", 9), charField(u"项目编号", 4)};
        for (const char16_t* m : kMonthFields)
            l.push_back(charField(m, monthCell));
        l.push_back(charField(u"情况", monthCell));
        l.push_back(charField(u"状态", monthCell));
        return l;
    }();
    return f;
}

const FieldList& sfd()
{
    // Shared by sfd and the template sfdkongbiao. 处理情况 is the column that decides whether a bill
    // is open: openBillsOf and the rollover read it and markPaid sets it, while 是否交费 is not
    // consulted by them.
    static const FieldList f{
        charField(u"单据号", 24),           charField(u"住户编号", 9),    charField(u"姓名", personName),
        charField(u"交费名称", chargeName), dateField(u"交费日期"),       numField(u"单价", 10, 2),
        numField(u"数量", 12, 2),           numField(u"分摊系数", 10, 2), numField(u"应交金额", 12, 2),
        logicalField(u"处理情况"),          charField(u"摘要", remark),   logicalField(u"是否交费"),
    };
    return f;
}

const FieldList& cursorsfd1()
{
    // Columns of sfd with the same kinds and widths but in another order, so rows have to be
    // carried over by field name and not by position.
    static const FieldList f{
        logicalField(u"是否交费"),  charField(u"交费名称", chargeName), numField(u"数量", 12, 2),
        numField(u"单价", 10, 2),   numField(u"分摊系数", 10, 2),       numField(u"应交金额", 12, 2),
        charField(u"摘要", remark), charField(u"单据号", 24),
    };
    return f;
}

const FieldList& tempzhzl()
{
    static const FieldList f{charField(u"住户编号", 9), charField(u"姓名", personName)};
    return f;
}

const FieldList& dySfd()
{
    // 金额 is text of 10 characters, not a number, so an amount must be formatted before it is
    // stored. The other two columns are as wide as 交费名称 and 摘要 in sfd.
    static const FieldList f{charField(u"费用项目", chargeName), charField(u"费用明细", remark),
                             charField(u"金额", 10)};
    return f;
}

const FieldList& dyGdlTemp()
{
    // Not a plain extension of gdl: 情况 stands before the months instead of after them, and 项目编号
    // and 状态 are left out. Positions from one table do not hold in the other.
    static const FieldList f = [] {
        FieldList l{charField(u"编号", 17), charField(u"住户编号", 9), charField(u"情况", monthCell)};
        for (const char16_t* m : kMonthFields)
            l.push_back(charField(m, monthCell));
        l.push_back(charField(u"住址", listingAddress));
        l.push_back(charField(u"姓名", personName));
        l.push_back(charField(u"电话", 12));
        l.push_back(charField(u"手机", 11));
        l.push_back(charField(u"收费名称", chargeName));
        return l;
    }();
    return f;
}

const FieldList& jfjl()
{
    // 收据号 also appears in jfmx with the same width and ties the two tables together. The amounts
    // are as wide as 应交金额 in sfd, and 状态 borrows the width of a month cell of gdl, so changing
    // monthCell resizes it too.
    static const FieldList f{
        charField(u"收据号", serial),
        dateField(u"交费日期"),
        charField(u"交费时间", 8),
        charField(u"管理员编号", 3),
        charField(u"管理员", adminName),
        charField(u"小区号", 2),
        charField(u"住户编号", 9),
        charField(u"姓名", personName),
        numField(u"应收金额", 12, 2),
        numField(u"实收金额", 12, 2),
        numField(u"减免金额", 12, 2),
        charField(u"减免原因", reason),
        charField(u"收款方式", payMethod),
        charField(u"交易单号", reference),
        charField(u"票据号", paperReceipt),
        numField(u"收到金额", 12, 2),
        numField(u"找零", 12, 2),
        charField(u"状态", monthCell),
        dateField(u"作废日期"),
        charField(u"作废人", adminName),
        charField(u"作废原因", reason),
    };
    return f;
}

const FieldList& jfmx()
{
    // Each row names both a receipt and a bill, with 单据号 at the full 24 characters of sfd so that
    // no number is cut.
    static const FieldList f{
        charField(u"收据号", serial), charField(u"单据号", 24),     charField(u"交费名称", chargeName),
        charField(u"摘要", remark),   numField(u"应交金额", 12, 2),
    };
    return f;
}

const FieldList& zmjl()
{
    static const FieldList f{
        charField(u"证明号", serial),    dateField(u"日期"), charField(u"住户编号", 9), charField(u"姓名", personName),
        charField(u"管理员", adminName),
    };
    return f;
}

const std::vector<TableDef>& dataTables()
{
    // The values are matched by position to the members of TableDef, so a member added in its
    // middle shifts the flags. The three templates use the very lists of the yearly tables they
    // stand for, which keeps both layouts alike.
    static const std::vector<TableDef> t{
        {QStringLiteral("xq"), xq()},
        {QStringLiteral("zhzl"), zhzl()},
        {QStringLiteral("sfxm"), sfxm()},
        {QStringLiteral("gly"), gly()},
        {QStringLiteral("config"), config()},
        {QStringLiteral("dw"), dw()},
        {QStringLiteral("kongbiao"), newReadings()},
        {QStringLiteral("gdlkong"), gdl()},
        {QStringLiteral("sfdkongbiao"), sfd()},
        {QStringLiteral("cursorsfd1"), cursorsfd1(), false, false, {}, true},
        {QStringLiteral("tempzhzl"), tempzhzl(), false, false, {}, true},
        {QStringLiteral("dy_sfd"), dySfd(), false, true, {}, true},
        {QStringLiteral("dy_gdl_temp"), dyGdlTemp(), false, false, {}, true},
    };
    return t;
}

const std::vector<TableDef>& yearlyTables()
{
    // Tables with the same group name count as added together. If a year directory has jfjl but
    // not jfmx, the rollover reports jfmx as remade; if it has neither, both are made without a
    // report. Those without a group are reported whenever they are missing. A table without a
    // template in the rollover is created from its list here.
    static const std::vector<TableDef> t{
        {QStringLiteral("new"), newReadings(), true},
        {QStringLiteral("old"), newReadings(), true},
        {QStringLiteral("gdl"), gdl(), true},
        {QStringLiteral("sfd"), sfd(), true},
        {QStringLiteral("jfjl"), jfjl(), true, false, QStringLiteral("payments")},
        {QStringLiteral("jfmx"), jfmx(), true, false, QStringLiteral("payments")},
        {QStringLiteral("zmjl"), zmjl(), true, false, QStringLiteral("certificates")},
    };
    return t;
}

bool isWorkTable(QStringView bareName)
{
    // Only dataTables() is searched, so a yearly name such as sfd gives false. The name must match
    // exactly, without directory or extension.
    for (const TableDef& t : dataTables())
        if (t.work && t.name == bareName)
            return true;
    return false;
}

} // namespace tv::schema
