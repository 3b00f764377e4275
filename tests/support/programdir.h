#pragma once
// A temporary program directory laid out as an installation ships it: data/ with every table
// empty, and the img/, form/, sysfile/ directories.
#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tv::test {

class ProgramDir {
public:
    ProgramDir()
    {
        QDir root(dir_.path());
        for (const char* d : {"data", "img/bg", "form", "sysfile"})
            root.mkpath(QString::fromLatin1(d));
        for (const auto& t : schema::dataTables())
            Database::createTableFile(data(t.name + QStringLiteral(".dbf")), t.fields, {});
    }

    QString path() const { return dir_.path(); }
    QString file(const QString& rel) const { return dir_.path() + QLatin1Char('/') + rel; }
    QString data(const QString& rel) const { return file(QStringLiteral("data/") + rel); }

    QByteArray bytes(const QString& rel) const
    {
        QFile f(file(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& rel, const QByteArray& b) const
    {
        QFile f(file(rel));
        QDir().mkpath(QFileInfo(f).absolutePath());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(b);
    }

private:
    QTemporaryDir dir_;
};

} // namespace tv::test
