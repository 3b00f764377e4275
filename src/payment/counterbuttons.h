#pragma once
#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;
class QVBoxLayout;

namespace tv {

// The action button ("action") and the close button ("close") under a counter screen's grid;
// the close button rejects the dialog. Gives the row, for a screen's further buttons.
QHBoxLayout* addCounterButtons(QDialog* screen, QVBoxLayout* layout, const QString& action, const QString& close,
                       std::function<void()> onAction);

} // namespace tv
