#pragma once
#include <QString>
#include <Qt>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tv {

// The named widgets of the entry dialogs (the names are what the tests find them by).

// A line box on which Return and Enter move on as Tab does.
QLineEdit* lineBox(const char* name, QWidget* parent);
// A line box for up to `digits` digits, as wide as they need.
QLineEdit* digitBox(const char* name, int digits, QWidget* parent);
QCheckBox* checkBox(const char* name, const QString& caption, bool ticked, QWidget* parent);
// Whether Enter in a box of the dialog may press the button, as Qt lets it do by default.
enum class EnterPresses { Yes, No };
QPushButton* button(const char* name, const QString& caption, QWidget* parent, EnterPresses enter = EnterPresses::Yes);
// A box that shows a value and takes no typing.
QLineEdit* readOnlyBox(const char* name, QWidget* parent, Qt::FocusPolicy focus = Qt::StrongFocus);
QComboBox* comboBox(const char* name, QWidget* parent);

// A row of buttons at its right end.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

// One row of an entry form: `caption` in the grid's first column, the row's boxes side by side
// in the second.
void captionedRow(QGridLayout* grid, int row, QWidget* caption, std::initializer_list<QWidget*> boxes);

// A caption and its box side by side as pair `pair` (from 0) of the grid's row: the caption
// in column 2·pair, the box in the column after it.
void captionedPair(QGridLayout* grid, int row, int pair, const QString& caption, QWidget* box);

// A resident code typed whole (building 2, unit 2, room 3 characters) spread over its three
// boxes, each as far as the code reaches.
void spreadResidentCode(const QString& code, QLineEdit* building, QLineEdit* unit, QLineEdit* room);

// The widest texts a count, an amount and a page box show.
namespace widest {
inline const QString count = QStringLiteral("999999");
inline const QString amount = QStringLiteral("9999999999元");
inline const QString money = QStringLiteral("9999999999.99");
inline const QString page = QStringLiteral("9999/9999");
// The widest number of a box that holds up to `digits` digits before the point and `decimals`
// after it, with a minus sign where one may be typed ("-9999999.99").
QString decimal(int digits, int decimals, bool minus = false);
} // namespace widest

// Makes `box` at least as wide as it needs to show `widest` whole in its own font and frame.
void holdWhole(QLineEdit* box, const QString& widest);

// A widget that keeps its place in the layout while it is hidden, so that nothing beside it moves.
void keepPlaceWhenHidden(QWidget* widget);

// Leaves or joins the tab order (what Tab and Enter visit); a click still reaches the widget.
void setInTabOrder(std::initializer_list<QWidget*> widgets, bool in);

// A focus change that comes from another window taking or giving back the activation (a message
// box, a picker) is no entering or leaving of a box.
bool byWindowSwitch(Qt::FocusReason r);

// A settings panel that hides itself when the focus moves to another widget of its window.
// The watch lives as long as the panel, so it never runs into a window being destroyed.
void hideWhenFocusLeaves(QWidget* panel);

// Runs `show` (which shows a message box) once the focus change under way has finished, not
// from inside a box's focus-out: after a keyboard move from the event loop; after a mouse press
// that took the focus, at the press's release, just before the clicked widget gets it, so that
// the click still acts once the box is closed. Dropped when `context` goes first.
void afterFocusChange(QWidget* context, std::function<void()> show);

} // namespace tv
