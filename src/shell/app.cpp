#include "app.h"

#include <QApplication>
#include <QMainWindow>

namespace tv {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.showMaximized();
    return app.exec();
}

} // namespace tv
