#pragma once
// The eleven toolbar pictures and the picker buttons' 展开, 32×32: a coloured rounded tile with a white symbol,
// transparent around the tile. Written as PNG; the build turns them into img/<name>.gif.
#include <QImage>
#include <QString>
#include <vector>

namespace mkart {

struct ToolbarIcon {
    QString name; // the file name without extension: "住户资料录入" …
    QImage image;
};

std::vector<ToolbarIcon> toolbarIcons();

} // namespace mkart
