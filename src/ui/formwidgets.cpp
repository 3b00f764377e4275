/*
 * Makes the widgets, rows and small behaviours that the entry dialogs share. The makers give each
 * widget its object name and parent, and the layout helpers place widgets made beforehand. The
 * rest changes how existing widgets take focus, keep their size or hide, and holds a message back
 * until a focus change is over.
 */
#include "formwidgets.h"

#include "entermoveson.h"
#include "inputpatterns.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace tv {

QLineEdit* lineBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    enterMovesOn(box);
    return box;
}

QLineEdit* digitBox(const char* name, int digits, QWidget* parent)
{
    QLineEdit* box = lineBox(name, parent);
    acceptDigits(box, digits);
    // Two digits more than can be typed, and 8 pixels for the frame: 3 digits of 7 pixels give 5 *
    // 7 + 8 = 43.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(digits + 2, QLatin1Char('0'))) + 8);
    return box;
}

QCheckBox* checkBox(const char* name, const QString& caption, bool ticked, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(ticked);
    return box;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent, EnterPresses enter)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A push button in a dialog is auto-default unless told otherwise, and Enter in a box could
    // then press it.
    if (enter == EnterPresses::No)
        b->setAutoDefault(false);
    return b;
}

QLineEdit* readOnlyBox(const char* name, QWidget* parent, Qt::FocusPolicy focus)
{
    // Not made by lineBox, so Enter here is not turned into Tab.
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFocusPolicy(focus);
    return box;
}

QComboBox* comboBox(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

// The point is there even without decimals: decimal(3, 0) gives "999.".
QString widest::decimal(int digits, int decimals, bool minus)
{
    return (minus ? QStringLiteral("-") : QString()) + QString(digits, QLatin1Char('9')) + QLatin1Char('.') +
           QString(decimals, QLatin1Char('9'));
}

void holdWhole(QLineEdit* box, const QString& widest)
{
    // As QLineEdit works out its own size: the text, its two-pixel margins inside the frame and
    // the cursor, the text margins, then the style's frame around that.
    const QMargins text = box->textMargins(), contents = box->contentsMargins();
    const int inner = box->fontMetrics().horizontalAdvance(widest) + 2 * 2 + 2 + text.left() + text.right() +
                      contents.left() + contents.right();
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const int need =
        box->style()
            ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, box->fontMetrics().height()), box)
            .width();
    // Both limits only grow. A box fixed at 60 that needs 90 ends up fixed at 90, while one fixed
    // at 120 stays as it is. The need is measured once, so the font and frame must be set before
    // the call.
    box->setMinimumWidth(std::max(box->minimumWidth(), need));
    box->setMaximumWidth(std::max(box->maximumWidth(), need));
}

void keepPlaceWhenHidden(QWidget* widget)
{
    // Changed on a copy and set back, so the stretch and size rules of the widget stay.
    QSizePolicy keep = widget->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(keep);
}

void setInTabOrder(std::initializer_list<QWidget*> widgets, bool in)
{
    // The earlier policy is not kept: a widget that took no focus at all can be clicked into after
    // either call.
    for (QWidget* w : widgets)
        w->setFocusPolicy(in ? Qt::StrongFocus : Qt::ClickFocus);
}

bool byWindowSwitch(Qt::FocusReason r) { return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason; }

void hideWhenFocusLeaves(QWidget* panel)
{
    QObject::connect(qApp, &QApplication::focusChanged, panel, [panel](QWidget*, QWidget* now) {
        // `now` is null when no widget of the program has the focus. That case, a widget of
        // another window and a child of the panel all leave the panel open.
        if (panel->isVisible() && now && now->window() == panel->window() && !panel->isAncestorOf(now))
            panel->hide();
    });
}

void captionedRow(QGridLayout* grid, int row, QWidget* caption, std::initializer_list<QWidget*> boxes)
{
    grid->addWidget(caption, row, 0);
    auto* line = new QHBoxLayout;
    for (QWidget* w : boxes)
        line->addWidget(w);
    line->addStretch(1);
    grid->addLayout(line, row, 1);
}

// Pair 0 takes columns 0 and 1, pair 1 columns 2 and 3. The new label gets the box's parent, so
// the box must have its parent already.
void captionedPair(QGridLayout* grid, int row, int pair, const QString& caption, QWidget* box)
{
    grid->addWidget(new QLabel(caption, box->parentWidget()), row, pair * 2);
    grid->addWidget(box, row, pair * 2 + 1);
}

// "0102301" gives 01, 02 and 301. A part that is not complete leaves its box untouched: "01023"
// fills building and unit only. Characters after the seventh are dropped.
void spreadResidentCode(const QString& code, QLineEdit* building, QLineEdit* unit, QLineEdit* room)
{
    const QString c = code.trimmed();
    if (c.size() >= 2)
        building->setText(c.mid(0, 2));
    if (c.size() >= 4)
        unit->setText(c.mid(2, 2));
    if (c.size() >= 7)
        room->setText(c.mid(4, 3));
}

namespace {

// A message that waits for the end of a focus change: the release of the mouse button that
// moved the focus, or the event loop when no button is held.
class FocusChangeEnd : public QObject {
public:
    FocusChangeEnd(QWidget* context, std::function<void()> show) : QObject(context), show_(std::move(show))
    {
        qApp->installEventFilter(this);
        // Runs on the next turn of the event loop. If a button is held then, nothing happens here
        // and the filter waits for its release.
        QTimer::singleShot(0, this, [this] {
            if (QGuiApplication::mouseButtons() == Qt::NoButton)
                run();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window gets the release first and hands it to the widget under the mouse.
        if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType() || !show_)
            return false;
        // A button released while down has been clicked. The box takes the activation, and
        // with it the button's press: the click is made once the box has closed.
        const QPointer<QAbstractButton> button = qobject_cast<QAbstractButton*>(watched);
        const bool clicked = button && button->isDown();
        run();
        // A button still down did not lose its press and will click by itself when the release
        // reaches it; clicking here as well would act twice. After run() only locals are used,
        // because this object may have gone with its context.
        if (clicked && button && !button->isDown() && button->isEnabled() && button->isVisible())
            button->click();
        return false; // the release goes on to the widget that was pressed
    }

private:
    void run()
    {
        if (!show_)
            return;
        // The filter goes and show_ is emptied before the message appears: its event loop delivers
        // mouse releases too, and these must not start it again. The local copy keeps the function
        // alive should this object be destroyed meanwhile.
        qApp->removeEventFilter(this);
        const std::function<void()> show = std::exchange(show_, nullptr);
        deleteLater();
        show();
    }

    std::function<void()> show_;
};

} // namespace

// The object belongs to `context` until it has run, then deletes itself.
void afterFocusChange(QWidget* context, std::function<void()> show) { new FocusChangeEnd(context, std::move(show)); }

} // namespace tv
