#pragma once
#include <QString>

class QPushButton;
class QWidget;

namespace tv {

// The button that opens the community picker: the picture img/展开.gif of the program
// directory (a plain "…" when the picture is missing). Enter never presses it.
QPushButton* makePickerButton(const QString& programDir, QWidget* parent);

} // namespace tv
