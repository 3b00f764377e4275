#pragma once
#include <QString>
#include <functional>

class QDialog;
class QVBoxLayout;

namespace tv {

// The action button ("action") and the close button ("close") under a counter screen's grid;
// the close button rejects the dialog.
void addCounterButtons(QDialog* screen, QVBoxLayout* layout, const QString& action, const QString& close,
                       std::function<void()> onAction);

} // namespace tv
