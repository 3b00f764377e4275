#pragma once
// Reading back what a layout printed: the text of a PDF (poppler's pdftotext) page by page,
// and its page size in points (pdfinfo).
#include "reports/pagedlayout.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace tv::test {

inline QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The bold print face (Noto Sans CJK SC) gives one glyph to several code points, and a PDF
// names each glyph by the lowest of them, so pdftotext returns 文 as the Kangxi radical U+2F42
// and 户 as 戶. Each such character is folded to the one code point of its glyph that GB2312 (the
// simplified set) holds; everything else stays as extracted.
inline QString foldSharedGlyphs(QString text)
{
    static const QHash<char16_t, char16_t> fold = [] {
        const QRawFont face = QRawFont::fromFont(reports::printFont(50, true));
        QHash<quint32, QList<char16_t>> byGlyph;
        for (char32_t c = 0x2E80; c <= 0xFFFF; ++c) {
            const QChar ch(c);
            if (ch.isSurrogate())
                continue;
            const auto glyphs = face.glyphIndexesForString(QString(ch));
            if (!glyphs.isEmpty() && glyphs[0] != 0)
                byGlyph[glyphs[0]].append(char16_t(c));
        }
        QHash<char16_t, char16_t> out;
        for (const QList<char16_t>& same : std::as_const(byGlyph)) {
            QList<char16_t> simplified;
            for (char16_t c : same) {
                // A round trip: the encoder writes some characters by their look-alikes.
                QStringEncoder encode("GB2312");
                QStringDecoder decode("GB2312");
                const QString one(QChar{c});
                const QByteArray bytes = encode.encode(one);
                if (!encode.hasError() && QString(decode.decode(bytes)) == one)
                    simplified.append(c);
            }
            if (same.size() > 1 && simplified.size() == 1)
                for (char16_t c : same)
                    out.insert(c, simplified[0]);
        }
        return out;
    }();
    for (QChar& ch : text)
        ch = QChar(fold.value(ch.unicode(), ch.unicode()));
    return text;
}

// The text of a PDF, every page, as pdftotext extracts it (`args` before the file), shared glyphs folded.
inline QString pdfText(const QString& path, const QStringList& args = {})
{
    return foldSharedGlyphs(runTool(QStringLiteral("pdftotext"), QStringList(args) << path << QStringLiteral("-")));
}

// One entry per page.
inline QStringList pdfPages(const QString& path)
{
    QStringList pages = pdfText(path, {QStringLiteral("-layout")}).split(QLatin1Char('\f'));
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
