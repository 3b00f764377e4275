#pragma once
#include <QWidget>

namespace tv {

// The splash screen fm: no title bar, centred, always on top, the picture and three texts.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(const QString& picture);
};

} // namespace tv
