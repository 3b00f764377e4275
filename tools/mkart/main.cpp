// Paints the program's pictures. `mkart <img directory>` writes fm.jpg (splash), gybrj.jpg
// (about) and bg/bg01.jpg … bg07.jpg (backgrounds); `mkart --toolbar <directory>` writes the
// toolbar pictures as <name>.png, which the build turns into GIF. Same pixels on every build.
#include "pictures.h"
#include "toolbaricons.h"

#include <QDir>
#include <cstdio>
#include <cstring>

namespace {

bool save(const QImage& image, const QString& path, const char* format, int quality = -1)
{
    if (image.save(path, format, quality))
        return true;
    std::fprintf(stderr, "mkart: cannot write %s\n", qPrintable(path));
    return false;
}

int paintPictures(const QDir& img)
{
    if (!img.mkpath(QStringLiteral("bg"))) {
        std::fprintf(stderr, "mkart: cannot make %s/bg\n", qPrintable(img.path()));
        return 1;
    }
    bool ok = save(mkart::splashPicture(), img.filePath(QStringLiteral("fm.jpg")), "JPG", 92) &&
              save(mkart::aboutPicture(), img.filePath(QStringLiteral("gybrj.jpg")), "JPG", 92);
    for (int n = 1; ok && n <= mkart::backgroundCount; ++n)
        ok = save(mkart::backgroundPicture(n),
                  img.filePath(QStringLiteral("bg/bg%1.jpg").arg(n, 2, 10, QLatin1Char('0'))), "JPG", 92);
    return ok ? 0 : 1;
}

int paintToolbar(const QDir& dir)
{
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "mkart: cannot make %s\n", qPrintable(dir.path()));
        return 1;
    }
    for (const auto& icon : mkart::toolbarIcons())
        if (!save(icon.image, dir.filePath(icon.name + QStringLiteral(".png")), "PNG"))
            return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2)
        return paintPictures(QDir(QString::fromLocal8Bit(argv[1])));
    if (argc == 3 && std::strcmp(argv[1], "--toolbar") == 0)
        return paintToolbar(QDir(QString::fromLocal8Bit(argv[2])));
    std::fprintf(stderr, "usage: mkart <img directory>\n       mkart --toolbar <directory>\n");
    return 2;
}
