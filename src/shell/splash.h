#pragma once
#include <QWidget>

namespace tv {

// The splash screen fm: no title bar, centred, always on top, the picture and three texts.
class Fm : public QWidget {
    Q_OBJECT
public:
    explicit Fm(const QString& picture);
};

} // namespace tv
