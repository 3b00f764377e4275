/*
 * Builds a centred bold label at 1.6 times its default point size, so 10 points become 16.
 */
#include "screenheading.h"

#include <QLabel>

namespace tv {

QLabel* screenHeading(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignCenter);
    // font() gives a copy, so the changes need setFont to take effect.
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

} // namespace tv
