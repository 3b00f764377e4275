/*
 * Composes a remark from a year option, month boxes and the charge name, and leaves it in the
 * RemarkHandover shared with the caller. Each click on a year or month rebuilds the preview from
 * the boxes and replaces what was typed there; the whole-year box writes its own wording. accept
 * takes the preview's text rather than the boxes, so a final edit by hand counts. The caller has
 * to run beginBuild before opening the dialog, because reject restores the text saved there.
 */
#include "remarkbuilder.h"

#include "remarkhandover.h"

#include "platform/platform.h"
#include "session/appcontext.h"
#include "ui/formwidgets.h"
#include "ui/screenheading.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

// The handover is held by reference and must outlive the dialog. CustomizeWindowHint drops the
// default title bar buttons, which leaves the title without a close box.
RemarkBuilder::RemarkBuilder(AppContext& ctx, RemarkHandover& handover, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      handover_(handover)
{
    setObjectName(QStringLiteral("bzsm"));
    setWindowTitle(QStringLiteral("备注说明生成器"));
    setModal(true);

    const QDate today = ctx.platform.today();
    // The parts are built before chooseYear runs at the end, since that reads the month boxes and
    // writes the preview.
    QLayout* years = buildYears(today);
    QLayout* monthGrid = buildMonths(today);
    QWidget* previewBox = buildPreview();
    QLayout* buttons = buildButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(QStringLiteral("备注说明生成器"), this));
    layout->addWidget(new QLabel(QStringLiteral("请选择该项收费的年月"), this));
    layout->addLayout(years);
    layout->addLayout(monthGrid);
    layout->addWidget(previewBox);
    layout->addLayout(buttons);

    // Checking a box or option from code emits no clicked signal, so the first preview text has to
    // be made here.
    chooseYear(today.year());
}

QLayout* RemarkBuilder::buildYears(const QDate& today)
{
    auto* years = new QHBoxLayout;
    auto* yearGroup = new QButtonGroup(this);
    const char* const yearNames[] = {"lastYear", "thisYear", "nextYear"};
    for (int i = 0; i < 3; ++i) {
        // For 2007 the three options are 2006, 2007 and 2008, and the middle one starts out
        // checked.
        const int year = today.year() - 1 + i;
        auto* option = new QRadioButton(remarktext::yearText(year), this);
        option->setObjectName(QString::fromLatin1(yearNames[i]));
        option->setChecked(i == 1);
        yearGroup->addButton(option);
        years->addWidget(option);
        connect(option, &QRadioButton::clicked, this, [this, year] { chooseYear(year); });
    }
    years->addStretch(1);
    return years;
}

QLayout* RemarkBuilder::buildMonths(const QDate& today)
{
    auto* monthGrid = new QGridLayout;
    for (int m = 1; m <= 12; ++m) {
        auto* box = new QCheckBox(remarktext::monthName(m), this);
        box->setObjectName(QStringLiteral("month%1").arg(m));
        box->setChecked(m == today.month());
        // Six months to a row: July, m = 7, lands in row 1, column 0. The whole-year box takes row
        // 2.
        monthGrid->addWidget(box, (m - 1) / 6, (m - 1) % 6);
        // Connected to clicked and not to toggled, so that wholeYearClicked can set all twelve
        // boxes without this slot overwriting its text.
        connect(box, &QCheckBox::clicked, this, &RemarkBuilder::monthsChanged);
        months_[std::size_t(m - 1)] = box;
    }
    wholeYear_ = new QCheckBox(QStringLiteral("全年"), this);
    wholeYear_->setObjectName(QStringLiteral("wholeYear"));
    connect(wholeYear_, &QCheckBox::clicked, this, &RemarkBuilder::wholeYearClicked);
    monthGrid->addWidget(wholeYear_, 2, 0);
    return monthGrid;
}

QWidget* RemarkBuilder::buildPreview()
{
    preview_ = new QLineEdit(this);
    preview_->setObjectName(QStringLiteral("preview"));
    // The preview can be edited after a click, but the Tab key passes it by.
    preview_->setFocusPolicy(Qt::ClickFocus);
    preview_->setMinimumWidth(
        preview_->fontMetrics().horizontalAdvance(QStringLiteral("2007年一月、二月、三月、四月份水费水费")));
    auto* previewBox = new QGroupBox(QStringLiteral("备注说明预览"), this);
    (new QVBoxLayout(previewBox))->addWidget(preview_);
    return previewBox;
}

QLayout* RemarkBuilder::buildButtons()
{
    auto* ok = button("ok", QStringLiteral("确定"), this);
    // As the default button it answers Enter, which therefore hands over the preview.
    ok->setDefault(true);
    auto* cancel = button("cancel", QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &RemarkBuilder::accept);
    connect(cancel, &QPushButton::clicked, this, &RemarkBuilder::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    return buttons;
}

RemarkBuilder::~RemarkBuilder() = default;

void RemarkBuilder::chooseYear(int year)
{
    nie_ = remarktext::yearText(year);
    monthsChanged();
}

remarktext::Months RemarkBuilder::ticked() const
{
    remarktext::Months out{};
    for (std::size_t i = 0; i < months_.size(); ++i)
        out[i] = months_[i]->isChecked();
    return out;
}

void RemarkBuilder::monthsChanged() { preview_->setText(remarktext::months(nie_, ticked(), handover_.sfmc)); }

void RemarkBuilder::wholeYearClicked(bool ticked)
{
    // Unticking the whole year clears every month as well, and the preview becomes empty until the
    // next choice.
    for (QCheckBox* m : months_)
        m->setChecked(ticked);
    preview_->setText(ticked ? remarktext::wholeYear(nie_, handover_.sfmc) : QString());
}

void RemarkBuilder::accept()
{
    // Stored before the base class closes the dialog, so the text is in place when the caller
    // resumes.
    handover_.bzsm = preview_->text().trimmed();
    QDialog::accept();
}

void RemarkBuilder::reject()
{
    // beginBuild emptied bzsm, so the earlier remark must be put back for a cancel to change
    // nothing.
    handover_.bzsm = handover_.bzsm_b;
    QDialog::reject();
}

void RemarkBuilder::keyPressEvent(QKeyEvent* event)
{
    // QDialog would turn Escape into a reject; the key is dropped here and the others pass
    // through.
    if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

void RemarkBuilder::showEvent(QShowEvent* event)
{
    // The base class may still place the dialog while handling the show event, so the position is
    // taken afterwards.
    QDialog::showEvent(event);
    pinned_ = pos();
}

// The builder cannot be moved: a move by the operator is taken back.
void RemarkBuilder::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Only moves coming from the window system are undone. The comparison with the pinned place
    // stops the corrective move from setting off another.
    if (pinned_ && event->spontaneous() && pos() != *pinned_)
        move(*pinned_);
}

} // namespace tv
