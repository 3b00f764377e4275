#pragma once
// The program's pictures: the splash picture, the about picture and the seven backgrounds.
#include <QImage>

namespace mkart {

QImage splashPicture();          // img/fm.jpg, 480×300
QImage aboutPicture();           // img/gybrj.jpg, 400×260
QImage backgroundPicture(int n); // img/bg/bg0n.jpg, 1024×768, n = 1…7
constexpr int backgroundCount = 7;

} // namespace mkart
