#pragma once
class QWidget;

namespace tv {

// Return and Enter in `box` move the focus on as Tab does (and never press a dialog's button).
void enterMovesOn(QWidget* box);

} // namespace tv
