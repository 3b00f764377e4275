// Writes every table a new installation ships, empty, into the given data directory.
// Tables that already exist there are left alone, so a rebuild never wipes test data.
#include "store/database.h"
#include "store/io.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mktables <data directory>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    try {
        QDir().mkpath(dir);
        for (const auto& t : tv::schema::dataTables()) {
            const QString path = dir + QLatin1Char('/') + t.name + QStringLiteral(".dbf");
            if (!tv::io::exists(path))
                tv::Database::createTableFile(path, t.fields, {});
        }
    } catch (const tv::StoreError& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
