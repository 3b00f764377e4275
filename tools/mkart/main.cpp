// Paints the program's pictures into the given img directory: fm.jpg (splash), gybrj.jpg
// (about) and bg/bg01.jpg … bg07.jpg (backgrounds). Same pixels on every build.
#include "pictures.h"

#include <QDir>
#include <cstdio>

namespace {

bool save(const QImage& image, const QString& path)
{
    if (image.save(path, "JPG", 92))
        return true;
    std::fprintf(stderr, "mkart: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkart <img directory>\n");
        return 2;
    }
    const QDir img(QString::fromLocal8Bit(argv[1]));
    if (!img.mkpath(QStringLiteral("bg"))) {
        std::fprintf(stderr, "mkart: cannot make %s/bg\n", argv[1]);
        return 1;
    }
    bool ok = save(mkart::splashPicture(), img.filePath(QStringLiteral("fm.jpg")))
              && save(mkart::aboutPicture(), img.filePath(QStringLiteral("gybrj.jpg")));
    for (int n = 1; ok && n <= mkart::backgroundCount; ++n)
        ok = save(mkart::backgroundPicture(n), img.filePath(QStringLiteral("bg/bg%1.jpg").arg(n, 2, 10, QLatin1Char('0'))));
    return ok ? 0 : 1;
}
