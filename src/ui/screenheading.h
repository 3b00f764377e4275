#pragma once
#include <QString>

class QLabel;
class QWidget;

namespace tv {

// The large centred heading at the top of a screen ("住户基本资料录入" …).
QLabel* screenHeading(const QString& text, QWidget* parent);

} // namespace tv
