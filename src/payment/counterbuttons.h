#pragma once
#include <QString>
#include <functional>
#include <vector>

class QDialog;
class QHBoxLayout;
class QVBoxLayout;

namespace tv {

// One action button of a counter screen: its object name, caption and action.
struct CounterButton {
    const char* name;
    QString caption;
    std::function<void()> onClick;
};

// The action buttons, left to right, and the close button ("close") under a counter screen's
// grid; the close button rejects the dialog.
void addCounterButtons(QDialog* screen, QVBoxLayout* layout, const std::vector<CounterButton>& actions,
                       const QString& close);

} // namespace tv
