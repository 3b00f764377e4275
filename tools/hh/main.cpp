// hh: the help viewer. `hh <help file>` shows a compiled help file (CHM) with its contents,
// back and forward, and a full-text search.
#include "helpbook.h"
#include "helpwindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hh"));
    QTranslator qtChinese; // Qt's own buttons ("确定") in Chinese
    if (qtChinese.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtChinese);
    const QStringList args = QApplication::arguments();
    QString error;
    std::unique_ptr<hh::HelpBook> book;
    if (args.size() != 2)
        error = QStringLiteral("请指明要打开的帮助文件：hh <帮助文件>");
    else
        book = hh::HelpBook::open(args.at(1), &error);
    if (!book) {
        std::fprintf(stderr, "hh: %s\n", qPrintable(error));
        QMessageBox::critical(nullptr, QStringLiteral("系统帮助"), error);
        return 1;
    }
    hh::HelpWindow window(std::move(book));
    window.show();
    return app.exec();
}
