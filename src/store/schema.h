#pragma once
#include "field.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tv::schema {

// Every table of the system, with its fields in table order. Widths are bytes of the stored
// GBK text (two per Chinese character). A value copied from one table into another and compared
// later has the same width in both.

namespace width {
constexpr int communityName = 40; // xq.小区名 = config.小区名
constexpr int address = 80;
constexpr int personName = 30; // zhzl.姓名 = sfd.姓名 = tempzhzl.姓名 = dy_gdl_temp.姓名
constexpr int employer = 60;
constexpr int kind = 8;        // "非固定类"
constexpr int meterName = 20;  // sfxm.仪表名称 = new.项目
constexpr int chargeName = 30; // sfxm.收费名称 = sfd.交费名称 = cursorsfd1.交费名称 …
constexpr int cycle = 10;      // "按双月收取"
constexpr int scope = 8;       // "全部住户"
constexpr int formula = 24;    // "E.单价*(数量+分摊系数)"
constexpr int adminName = 20;  // gly.管理员 = config.用户名
constexpr int password = 128;  // protected form of a password
constexpr int userType = 8;    // "超级用户"
constexpr int receiptTitle = 60;
constexpr int orgName = 60;
constexpr int remark = 160;        // sfd.摘要 = cursorsfd1.摘要 = dy_sfd.费用明细
constexpr int monthCell = 4;       // "未交" / "已交" / "部分" / "正常" / "停止"
constexpr int listingAddress = 60; // dy_gdl_temp.住址
constexpr int serial = 10;         // jfjl.收据号 = jfmx.收据号, zmjl.证明号: year1 + six digits
constexpr int payMethod = 6;       // "现金" / "微信" / "支付宝" / "银行卡" / "其它"
constexpr int reason = 60;         // jfjl.减免原因, jfjl.作废原因
constexpr int reference = 40;      // jfjl.交易单号
constexpr int paperReceipt = 20;   // jfjl.票据号
} // namespace width

struct TableDef {
    QString name;
    FieldList fields;
    bool yearly = false;
    // The program makes the table, empty, whenever it finds it missing: a work table filled
    // afresh before each use, or a table newer than the installations and backups that lack it.
    bool madeWhenMissing = false;
    // Tables added after the first installations name the group they came with: a yearly
    // directory lacking the whole group is an older one and gets them empty without a word;
    // one lacking only part of a group has lost a table.
    QString addedWith = {};
    // Filled afresh before each use and never read to decide a write (the counter's and the
    // printouts' work tables): rewritten without the journal or a forced sync, and made again,
    // empty, when one is found damaged.
    bool work = false;

    // Whether a data directory without this table is damaged. A missing yearly table is made
    // by the roll-over.
    bool required() const { return !yearly && !madeWhenMissing; }
};

const FieldList& xq();
const FieldList& zhzl();
const FieldList& sfxm();
const FieldList& gly();
const FieldList& config();
const FieldList& dw();
const FieldList& newReadings(); // new, old, kongbiao
const FieldList& gdl();         // gdl, gdlkong
const FieldList& sfd();         // sfd, sfdkongbiao
const FieldList& cursorsfd1();
const FieldList& tempzhzl();
const FieldList& dySfd();
const FieldList& dyGdlTemp();
const FieldList& jfjl(); // payment records, one row per payment
const FieldList& jfmx(); // payment lines, one row per bill of a payment
const FieldList& zmjl(); // no-arrears certificates issued

// The 17 permission flag fields of gly, in their fixed order.
const QStringList& permissionFields();
extern const char16_t* const kMonthFields[12];

// Tables an installation ships in data/ (empty), and the tables of a yearly directory: the
// four the roll-over carries or makes from templates, then the records, made empty.
const std::vector<TableDef>& dataTables();
const std::vector<TableDef>& yearlyTables();
// Whether the table of this bare name is one of the work tables of dataTables().
bool isWorkTable(QStringView bareName);

} // namespace tv::schema
