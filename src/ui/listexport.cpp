/*
 * Turns lists into sheets and writes them to a file the operator names. recordSheet and modelSheet
 * describe a list as columns and cells; makeExportButton asks for such a sheet on a click and
 * hands it to exportList. There the format is chosen first, since the file filter and suffix
 * follow from it, then the path, and then the sheet is made and written behind the busy dialog.
 * Closing either dialog ends the export before any work starts.
 */
#include "listexport.h"

#include "formwidgets.h"

#include "recordlistmodel.h"

#include "platform/busydialog.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "store/dates.h"
#include "store/table.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

namespace {

const QString kXlsxFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
const QString kCsvFilter = QStringLiteral("CSV 文件 (*.csv)");

// The format of the file; nothing when the operator closed the dialog.
std::optional<SheetFormat> chooseFormat(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("exportDialog"));
    dialog.setWindowTitle(QStringLiteral("导出"));
    auto* xlsx = new QRadioButton(QStringLiteral("Excel 工作簿(.xlsx)"), &dialog);
    xlsx->setObjectName(QStringLiteral("xlsxFormat"));
    xlsx->setChecked(true);
    auto* csv = new QRadioButton(QStringLiteral("CSV 文件(.csv,UTF-8)"), &dialog);
    csv->setObjectName(QStringLiteral("csvFormat"));
    auto* note =
        new QLabel(QStringLiteral("注意:电子表格程序打开 CSV 文件时,会去掉住户编号、项目编号、单据号等编号开头的 0;"
                                  ".xlsx 文件保留这些 0。"),
                   &dialog);
    note->setObjectName(QStringLiteral("exportNote"));
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(&dialog);
    auto* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(xlsx);
    layout->addWidget(csv);
    layout->addWidget(note);
    layout->addWidget(buttons);
    dialog.resize(420, dialog.sizeHint().height());
    // Closing the window counts as "取消", because both end exec() with something other than
    // Accepted.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return csv->isChecked() ? SheetFormat::Csv : SheetFormat::Xlsx;
}

} // namespace

void exportList(AppContext& ctx, QWidget* parent, const QString& name, const Sheet& sheet)
{
    // The lambda refers to the caller's sheet, so it must not be kept beyond this call; the sheet
    // is copied when the lambda runs.
    exportList(ctx, parent, name, std::function<Sheet()>([&sheet] { return sheet; }));
}

void exportList(AppContext& ctx, QWidget* parent, const QString& name, const std::function<Sheet()>& make)
{
    const std::optional<SheetFormat> format = chooseFormat(parent);
    if (!format)
        return;
    const bool csv = *format == SheetFormat::Csv;
    const QString suffix = csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    const QString proposed = QDir::home().filePath(name + QLatin1Char('_') + dateStamp(ctx.platform.today()) + suffix);
    QString path =
        ctx.platform.chooseSaveFile(parent, QStringLiteral("导出到文件"), csv ? kCsvFilter : kXlsxFilter, proposed);
    if (path.isEmpty())
        return;
    // With CSV chosen, "list" becomes "list.csv" and "list.CSV" stays as it is, while "list.xlsx"
    // becomes "list.xlsx.csv", so the name ends as the chosen format does.
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;

    // These three are shared with the work below by reference: `progress` carries the counts and
    // the cancel request, `rows` goes into the closing message, and `whole` tells a finished file
    // from a cancelled one.
    BusyProgress progress;
    progress.cancellable = true;
    bool whole = false;
    std::size_t rows = 0;
    try {
        runBusy(
            parent, QStringLiteral("正在导出,请稍候……"),
            [&] {
                // The total is known once the list has been made, so the progress has no total
                // while make() runs.
                const Sheet sheet = make();
                rows = sheet.rows;
                progress.total = int(rows);
                // A cancel during make() is noticed here and no file is begun. During writing, the
                // callback reports the rows done and returns false after a cancel; `whole` must be
                // true for the success message below, so a cancelled export ends without a
                // message.
                whole = !progress.cancelled && writeSheet(sheet, *format, path, [&progress](std::size_t done) {
                    progress.done = int(done);
                    return !progress.cancelled;
                });
            },
            &progress);
    } catch (const SheetError& e) {
        ctx.platform.message(parent, MessageBox{e.message, QStringLiteral("出错了"), MessageBox::Icon::Critical});
        return;
    }
    if (whole)
        ctx.platform.inform(parent,
                            QStringLiteral("已导出 %1 行到文件“%2”。").arg(rows).arg(QDir::toNativeSeparators(path)),
                            QStringLiteral("导出"), MessageBox::Icon::Information);
}

QPushButton* makeExportButton(AppContext& ctx, QWidget* parent, const QString& name, std::function<Sheet()> sheet)
{
    QPushButton* b = button("exportButton", QStringLiteral("导出"), parent, EnterPresses::No);
    // `parent` is the connection's context, so the connection ends with it, while `ctx` is held by
    // reference and has to outlive the screen. sheet() is called at each click and before the
    // format dialog opens, so the export holds the list as it stood at the click.
    QObject::connect(b, &QPushButton::clicked, parent,
                     [&ctx, parent, name, sheet = std::move(sheet)] { exportList(ctx, parent, name, sheet()); });
    return b;
}

// The column kinds are settled here, but the cells are read when `fill` is called. The row list
// and field numbers are copied into `fill`, so later changes to the model's rows do not alter the
// sheet; the table is held by reference and must live as long as the sheet.
Sheet recordSheet(const QString& title, const RecordListModel& model)
{
    const Table& table = model.table();
    Sheet s;
    s.title = title;
    std::vector<int> fields;
    for (const RecordListModel::Column& c : model.columns()) {
        const FieldKind kind = table.fields()[std::size_t(c.field)].kind;
        const bool numeric = kind == FieldKind::Numeric || kind == FieldKind::Float;
        // These kinds have to agree with what the switch in `fill` stores: a logical field is a
        // text column because its cells hold "是" or "否".
        s.columns.push_back({c.header, numeric                   ? SheetColumn::Kind::Number
                                       : kind == FieldKind::Date ? SheetColumn::Kind::Date
                                                                 : SheetColumn::Kind::Text});
        fields.push_back(c.field);
    }
    s.rows = model.rows().size();
    s.fill = [&table, fields, rows = model.rows()](std::size_t row, std::vector<SheetCell>& cells) {
        // `rows` maps sheet rows to record numbers: with rows {7, 3}, sheet row 1 reads record 3.
        const RecordView r = table.at(rows[row]);
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const FieldDef& f = table.fields()[std::size_t(fields[c])];
            switch (f.kind) {
            case FieldKind::Numeric:
            case FieldKind::Float:
                cells[c] = r.number(fields[c]).roundedTo(f.decimals);
                break;
            case FieldKind::Date:
                cells[c] = r.date(fields[c]);
                break;
            case FieldKind::Logical:
                cells[c] = r.logical(fields[c]) ? QStringLiteral("是") : QStringLiteral("否");
                break;
            default:
                cells[c] = r.text(fields[c]);
            }
        }
    };
    return s;
}

// Unlike recordSheet, this copies every text at once, so the finished sheet no longer needs the
// model.
Sheet modelSheet(const QString& title, const QAbstractItemModel& model, std::vector<SheetColumn::Kind> kinds)
{
    const int columns = model.columnCount();
    // With five columns and kinds {Number}, the other four become Text; kinds beyond the last
    // column are dropped.
    kinds.resize(std::size_t(columns), SheetColumn::Kind::Text);
    std::vector<SheetColumn> heads;
    for (int c = 0; c < columns; ++c)
        heads.push_back({model.headerData(c, Qt::Horizontal).toString(), kinds[std::size_t(c)]});
    std::vector<QStringList> rows;
    rows.reserve(std::size_t(model.rowCount()));
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            const QModelIndex at = model.index(r, c);
            // A cell that has a check state is exported as its tick, even if it shows text too; a
            // partly checked one counts as "否".
            const QVariant tick = model.data(at, Qt::CheckStateRole);
            cells << (tick.isValid() ? (tick.toInt() == Qt::Checked ? QStringLiteral("是") : QStringLiteral("否"))
                                     : model.data(at).toString());
        }
        rows.push_back(std::move(cells));
    }
    return textSheet(title, std::move(heads), std::move(rows));
}

} // namespace tv
