#include "app.h"
#include "startup.h"

#include "platform/qtplatform.h"

#include <QApplication>
#include <QDir>

namespace tv {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    installQtChinese(app);
    const QString programDir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(programDir);

    QtPlatform platform;
    Startup startup(platform, programDir);
    if (const auto code = startup.run())
        return *code;
    return app.exec();
}

} // namespace tv
