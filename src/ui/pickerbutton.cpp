/*
 * Builds the picker button but connects no click, which is left to the caller.
 */
#include "pickerbutton.h"

#include <QFile>
#include <QIcon>
#include <QPushButton>

namespace tv {

QPushButton* makePickerButton(const QString& programDir, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("pickerButton"));
    const QString picture = programDir + QStringLiteral("/img/展开.gif");
    if (QFile::exists(picture))
        b->setIcon(QIcon(picture));
    else
        b->setText(QStringLiteral("…"));
    b->setAutoDefault(false);
    // The size hint is read after icon or text is set; width is height plus 4.
    b->setFixedSize(b->sizeHint().height() + 4, b->sizeHint().height());
    b->setToolTip(QStringLiteral("小区选择器"));
    return b;
}

} // namespace tv
