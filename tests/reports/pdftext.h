#pragma once
// Reading back what a layout printed: the text of a PDF (poppler's pdftotext) page by page,
// and its page size in points (pdfinfo).
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>

namespace tv::test {

inline QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One entry per page.
inline QStringList pdfPages(const QString& path)
{
    QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

inline QSizeF pdfPageSize(const QString& path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Painting text needs a GUI application; gtest's main makes none.
inline void ensureGuiApp()
{
    static int argc = 1;
    static char name[] = "reports_test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

} // namespace tv::test
