#include "receiptmodels.h"

#include "paymentrecord.h"

#include "store/schema.h"

#include <QColor>

namespace tv {

namespace {

const QString kDayFormat = QStringLiteral("yyyy.MM.dd");
constexpr int kAmountBytes = 12;
constexpr int kDayBytes = 10;   // yyyy.mm.dd
constexpr int kNameBytes = 16;

QVariant alignment(bool number)
{
    return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
}

QVariant header(const char16_t* const* captions, int count, int section, Qt::Orientation orientation, int role)
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < count)
        return QString::fromUtf16(captions[section]);
    return {};
}

} // namespace

void ReceiptModel::setReceipts(std::vector<history::Receipt> receipts)
{
    beginResetModel();
    receipts_ = std::move(receipts);
    endResetModel();
}

int ReceiptModel::rowOf(const QString& number) const
{
    for (std::size_t i = 0; i < receipts_.size(); ++i)
        if (receipts_[i].number == number)
            return int(i);
    return -1;
}

std::vector<int> ReceiptModel::fieldBytes()
{
    namespace w = schema::width;
    // Names get the width of eight characters (and the list's spare width); a longer one shows
    // whole in its tooltip.
    return {w::serial, kDayBytes, 8, 9, kNameBytes, kAmountBytes, kAmountBytes, kAmountBytes, w::payMethod, kNameBytes / 2,
            w::monthCell};
}

int ReceiptModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(receipts_.size());
}

int ReceiptModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReceiptModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(receipts_.size()))
        return {};
    const history::Receipt& r = receipts_[std::size_t(index.row())];
    if (role == Qt::ForegroundRole)
        return r.state == payrecord::kVoided ? QVariant(QColor(Qt::red)) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return alignment(index.column() >= Due && index.column() <= Paid);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Number: return r.number;
    case Date: return r.date.toString(kDayFormat);
    case Time: return r.time;
    case Resident: return r.resident;
    case Name: return r.name;
    case Due: return r.due.toString();
    case Reduction: return r.reduction.toString();
    case Paid: return r.paid.toString();
    case Method: return r.method;
    case Operator: return r.operatorName;
    case State: return r.state;
    default: return {};
    }
}

QVariant ReceiptModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char16_t* const kCaptions[ColumnCount] = {u"收据号", u"交费日期", u"交费时间", u"住户编号", u"姓名", u"应收金额",
                                                          u"减免金额", u"实收金额", u"收款方式", u"管理员", u"状态"};
    const QVariant h = header(kCaptions, ColumnCount, section, orientation, role);
    return h.isValid() ? h : QAbstractTableModel::headerData(section, orientation, role);
}

void ReceiptLineModel::setLines(std::vector<history::Line> lines)
{
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

std::vector<int> ReceiptLineModel::fieldBytes()
{
    return {24, schema::width::chargeName, schema::width::remark, kAmountBytes};
}

int ReceiptLineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(lines_.size());
}

int ReceiptLineModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReceiptLineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(lines_.size()))
        return {};
    const history::Line& l = lines_[std::size_t(index.row())];
    if (role == Qt::TextAlignmentRole)
        return alignment(index.column() == Due);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Bill: return l.bill;
    case Charge: return l.charge;
    case Remark: return l.remark;
    case Due: return l.due.toString();
    default: return {};
    }
}

QVariant ReceiptLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char16_t* const kCaptions[ColumnCount] = {u"单据号", u"交费名称", u"摘要", u"应交金额"};
    const QVariant h = header(kCaptions, ColumnCount, section, orientation, role);
    return h.isValid() ? h : QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace tv
