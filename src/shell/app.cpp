#include "app.h"
#include "startup.h"

#include "platform/qtplatform.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace tv {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    // Qt's own dialogs (file chooser, print preview) in Chinese.
    QTranslator qtChinese;
    if (qtChinese.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtChinese);
    const QString programDir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(programDir);

    QtPlatform platform;
    Startup startup(platform, programDir);
    if (const auto code = startup.run())
        return *code;
    return app.exec();
}

} // namespace tv
