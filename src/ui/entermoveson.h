#pragma once
class QWidget;

namespace tv {

// Return and Enter in `box` move the focus on as Tab does (and never press a dialog's button).
void enterMovesOn(QWidget* box);
// Return and Enter in `box` give the focus to `target` (and press nothing), before any other
// handling of the key in `box`.
void enterMovesTo(QWidget* box, QWidget* target);

} // namespace tv
