#pragma once
#include <QColor>
#include <QString>

namespace tv::colours {

// The light red of required boxes and of the current row of a list.
inline const QColor kHighlight{255, 200, 200};
// The pale background of the other rows.
inline const QColor kPaleRow{250, 248, 240};

// A style sheet fragment for a box drawn in the highlight.
inline QString highlightStyle() { return QStringLiteral("background-color: %1;").arg(kHighlight.name()); }

} // namespace tv::colours
