/*
 * Reads a chosen sheet, shows what its rules make of each line, and saves the lines that can be
 * imported. The screen holds the sheet, the preview and the ticks; the model reads the last two by
 * reference. Choosing a file replaces all three, and a tick runs the check again over the same
 * sheet; both end in showPreview, which resets the model and counts anew. Importing hands sheet
 * and ticks to the rules' save and then empties the screen.
 */
#include "importscreen.h"

#include "colours.h"
#include "formwidgets.h"
#include "listexport.h"
#include "screenheading.h"

#include "platform/busydialog.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "store/storeerror.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tv {

// The preview's lines: one row each, the sheet's row number as the row's header; a line that
// needs a tick carries its check box in the first column.
class ImportModel : public QAbstractTableModel {
public:
    // `preview` and `ticked` are kept as references, so both must outlive the model; the screen
    // may assign to them but not replace the objects.
    ImportModel(const ImportPreview& preview, std::vector<bool>& ticked, std::function<void()> ticksChanged,
                QObject* parent)
        : QAbstractTableModel(parent), preview_(preview), ticked_(ticked), ticksChanged_(std::move(ticksChanged))
    {
    }
    // Called after the preview has been replaced: the views drop what they hold, the selection
    // included, and read everything again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(preview_.lines.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(preview_.captions.size());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return section < preview_.captions.size() ? preview_.captions[section] : QVariant();
        return std::size_t(section) < preview_.lines.size()
                   ? QVariant(qulonglong(preview_.lines[std::size_t(section)].sheetRow))
                   : QVariant();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const PreviewLine& l = preview_.lines[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            // A line may have fewer cells than there are captions; the rest show empty.
            return index.column() < l.cells.size() ? l.cells[index.column()] : QString();
        case Qt::CheckStateRole:
            if (l.needsTick && index.column() == 0)
                return ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::BackgroundRole:
            // Red means a problem that no tick can lift. A line that needs a tick has its own
            // colour, even if it also carries a problem text.
            if (!l.problem.isEmpty() && !l.needsTick)
                return colours::kHighlight;
            if (l.needsTick)
                return QColor(255, 240, 190);
            return {};
        case Qt::ForegroundRole:
            return !l.problem.isEmpty() && !l.needsTick ? QColor(Qt::red) : QVariant();
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0 && preview_.lines[std::size_t(index.row())].needsTick)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
            return false;
        // The ticks may be fewer than the lines; added ones start unticked.
        if (ticked_.size() < preview_.lines.size())
            ticked_.resize(preview_.lines.size());
        ticked_[std::size_t(index.row())] = value.toInt() == Qt::Checked;
        // This replaces the preview and resets the model, so `index` and references into the lines
        // are stale afterwards. The reset also stands in for a dataChanged signal.
        ticksChanged_();
        return true;
    }

private:
    // Lines beyond the end of the ticks count as unticked.
    bool ticked(int row) const { return std::size_t(row) < ticked_.size() && ticked_[std::size_t(row)]; }
    const ImportPreview& preview_;
    std::vector<bool>& ticked_;
    std::function<void()> ticksChanged_;
};

ImportScreen::ImportScreen(AppContext& ctx, ImportRules rules, QWidget* parent)
    : QDialog(parent), ctx_(ctx), rules_(std::move(rules))
{
    setWindowTitle(rules_.title);
    setModal(true);
    model_ = new ImportModel(
        preview_, ticked_, [this] { recheck(); }, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("preview"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setStretchLastSection(true);
    file_ = new QLabel(QStringLiteral("请选择要导入的文件(.xlsx 或 .csv)。"), this);
    file_->setObjectName(QStringLiteral("file"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    // None of the buttons answers to Enter, so a stray key cannot start an import.
    choose_ = button("chooseFile", QStringLiteral("选择文件"), this, EnterPresses::No);
    import_ = button("import", QStringLiteral("导入"), this, EnterPresses::No);
    cancel_ = button("cancel", QStringLiteral("取消"), this, EnterPresses::No);

    auto* actions = new QHBoxLayout;
    actions->addWidget(choose_);
    actions->addWidget(file_, 1);
    // Rules without template columns get no template button.
    if (!rules_.templateColumns.empty()) {
        template_ = button("exportTemplate", QStringLiteral("导出模板"), this, EnterPresses::No);
        actions->addWidget(template_);
        connect(template_, &QPushButton::clicked, this, [this] {
            // The title line above the captions, as on every exported list: a filled-in
            // template imports as it is.
            const QString name = rules_.title + QStringLiteral("模板");
            exportList(ctx_, this, name, Sheet{name, rules_.templateColumns, 0, {}});
        });
    }
    auto* end = new QHBoxLayout;
    end->addWidget(summary_, 1);
    end->addWidget(import_);
    end->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(rules_.title, this));
    layout->addLayout(actions);
    layout->addWidget(grid_, 1);
    layout->addLayout(end);
    resize(900, 560);

    connect(choose_, &QPushButton::clicked, this, &ImportScreen::chooseFile);
    connect(import_, &QPushButton::clicked, this, &ImportScreen::import);
    connect(cancel_, &QPushButton::clicked, this, &ImportScreen::reject);
    // With no file chosen yet the preview is empty, and so is the summary.
    showPreview();
}

ImportScreen::~ImportScreen()
{
    // The model reads the preview, which goes before the widgets do: the grid lets go of it first.
    grid_->setModel(nullptr);
    delete model_;
}

void ImportScreen::fail(const QString& message)
{
    ctx_.platform.message(this, MessageBox{message, QStringLiteral("出错了"), MessageBox::Icon::Critical});
}

// Returns whether `work` ran to its end. Sheet and store errors are shown to the operator; other
// exceptions pass through. What `work` changed before it threw stays changed, so callers assign
// results only once they are complete.
bool ImportScreen::attempt(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const SheetReadError& e) {
        fail(e.message);
    } catch (const StoreError& e) {
        fail(e.message());
    }
    return false;
}

void ImportScreen::chooseFile()
{
    const QString path =
        ctx_.platform.chooseOpenFile(this, QStringLiteral("选择要导入的文件"),
                                     QStringLiteral("电子表格 (*.xlsx *.csv)"), QStringLiteral("打开"), QString());
    if (path.isEmpty())
        return;
    // Filled as locals: if reading or checking fails, or no line is found, the file shown before
    // stays with its ticks.
    ReadSheet sheet;
    ImportPreview preview;
    if (!attempt([&] {
            runBusy(this, QStringLiteral("正在读取文件,请稍候……"), [&] {
                sheet = readSheetFile(path, kMaxImportRows + kRowsAboveHeader + 1);
                // Checked without ticks, since a newly chosen file starts with none.
                preview = rules_.check(sheet, {});
            });
        }))
        return;
    if (preview.lines.empty()) {
        fail(QStringLiteral("文件中没有可以导入的行。"));
        return;
    }
    sheet_ = std::move(sheet);
    preview_ = std::move(preview);
    // Ticks belong to row positions, so those of the former file must not carry over.
    ticked_.assign(preview_.lines.size(), false);
    const QString name = QFileInfo(path).fileName();
    // The encoding is named only when the reader reports one.
    file_->setText(sheet_.encoding.isEmpty() ? name : QStringLiteral("%1(按 %2 编码读取)").arg(name, sheet_.encoding));
    showPreview();
}

void ImportScreen::recheck()
{
    // The assignment happens only if the check succeeds. After an error the old preview stays, and
    // it is shown again with the ticks as they now are.
    attempt([&] { preview_ = rules_.check(sheet_, ticked_); });
    showPreview();
}

void ImportScreen::showPreview()
{
    // Has to come before the columns are resized below, which measures the cells of the new
    // preview.
    model_->reset();
    std::size_t good = 0, bad = 0;
    Money total;
    bool bills = false;
    for (std::size_t i = 0; i < preview_.lines.size(); ++i) {
        const PreviewLine& l = preview_.lines[i];
        if (preview_.importable(i, ticked_)) {
            ++good;
            if (l.amount) {
                total = total + *l.amount;
                bills = true;
            }
        } else if (!l.needsTick) {
            ++bad;
        }
    }
    QString text =
        preview_.lines.empty()
            ? QString()
            : QStringLiteral("共 %1 行,可导入 %2 行,有问题 %3 行").arg(preview_.lines.size()).arg(good).arg(bad);
    // Depends on whether an importable line had an amount, not on the sum, so a total of zero is
    // shown too.
    if (bills)
        text += QStringLiteral(",合计金额 %1 元").arg(QString::fromLatin1(total.toDecimal().format(2)));
    summary_->setText(text);
    grid_->resizeColumnsToContents();
}

void ImportScreen::import()
{
    if (!permitted(ctx_, rules_.permission, this))
        return;
    std::size_t good = 0, bad = 0;
    // Counts as showPreview does: lines waiting for a tick are left out without being mentioned in
    // the question below.
    for (std::size_t i = 0; i < preview_.lines.size(); ++i)
        preview_.importable(i, ticked_) ? ++good : preview_.lines[i].needsTick ? 0 : ++bad;
    if (good == 0) {
        ctx_.platform.inform(this, preview_.lines.empty() ? QStringLiteral("请先选择要导入的文件。")
                                                          : QStringLiteral("没有可以导入的行。"));
        return;
    }
    if (bad > 0) {
        const MessageBox ask{
            QStringLiteral("有 %1 行有问题(红色),不能导入。\n选“是”只导入其余正确的 %2 行,选“否”一行也不导入。")
                .arg(bad)
                .arg(good),
            QStringLiteral("导入"), MessageBox::Icon::Question, MessageBox::Yes | MessageBox::No, MessageBox::No};
        // Any answer but Yes, closing the box included, writes nothing and keeps the preview.
        if (ctx_.platform.message(this, ask) != MessageBox::Yes)
            return;
    }
    std::size_t written = 0;
    if (!attempt([&] {
            // save gets the sheet and the ticks, not the preview, and its own count is what the
            // closing message reports. If it throws, sheet and ticks are kept and the import can
            // be tried again.
            runBusy(this, QStringLiteral("正在导入,请稍候……"), [&] { written = rules_.save(sheet_, ticked_); });
        }))
        return;
    // What was written is no longer to import: the file must be chosen again.
    sheet_ = {};
    preview_ = {};
    ticked_.clear();
    file_->setText(QStringLiteral("请选择要导入的文件(.xlsx 或 .csv)。"));
    showPreview();
    // Comes last, when the screen is already empty behind the message. The dialog stays open for
    // another file.
    ctx_.platform.inform(this, rules_.savedText.arg(written));
}

} // namespace tv
