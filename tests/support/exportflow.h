#pragma once
// Exporting a list through the real widgets: the export dialog answered with a format, the
// save dialog with a path; the file read back by an independent reader (readback.py).
#include "support/modal.h"
#include "support/probe.h"

#include "platform/fakeplatform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

namespace tv::test {

// Clicks `button` of `screen` and exports to `path` as .csv or .xlsx.
inline void exportThrough(FakePlatform& platform, QWidget* screen, const char* button, bool csv, const QString& path)
{
    platform.queueSaveFile(path);
    onNextModal([csv](QWidget* dialog) {
        const Probe p(dialog);
        p.get<QRadioButton>(csv ? "csvFormat" : "xlsxFormat")->setChecked(true);
        p.get<QPushButton>("okButton")->click();
    });
    Probe(screen).get<QPushButton>(button)->click();
}

// What readback.py finds in an exported file.
inline QJsonObject readBack(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TV_READBACK), path});
    p.waitForFinished(60000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The rows of a workbook from row `from` (1-based) as "value|value|…", each value with its type
// when it is not text ("12.3:float"); blanks are empty.
inline QStringList workbookRows(const QJsonObject& book, int from = 3)
{
    QStringList rows;
    for (const QJsonValue& v : book[QStringLiteral("cells")].toArray()) {
        const QJsonArray c = v.toArray();
        const int row = c[0].toInt(), column = c[1].toInt();
        if (row < from)
            continue;
        while (rows.size() <= row - from)
            rows << QString();
        QStringList cells = rows[row - from].split(u'|');
        while (cells.size() < column)
            cells << QString();
        const QString type = c[2].toString();
        cells[column - 1] = type == QLatin1String("str") ? c[3].toString()
                            : c[3].isDouble()            ? QString::number(c[3].toDouble(), 'g', 15) + u':' + type
                                                         : c[3].toString() + u':' + type;
        rows[row - from] = cells.join(u'|');
    }
    return rows;
}

// The rows of a CSV file as "value|value|…", the header first.
inline QStringList csvRows(const QJsonObject& csv)
{
    QStringList rows;
    for (const QJsonValue& r : csv[QStringLiteral("rows")].toArray())
        rows << r.toVariant().toStringList().join(u'|');
    return rows;
}

} // namespace tv::test
