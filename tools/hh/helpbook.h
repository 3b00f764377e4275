#pragma once
// A compiled help file (CHM), read through libchm: its title, default page and contents, the
// bytes of any file inside it, and a full-text search over its pages done here (the help file
// carries no search index).
#include "sitemap.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct chmFile;

namespace hh {

struct SearchHit {
    QString path;
    QString title;
    int score = 0;
};

class HelpBook {
public:
    // Opens `fileName`; on failure returns null and sets `error` to a message for the reader.
    static std::unique_ptr<HelpBook> open(const QString& fileName, QString* error);
    ~HelpBook();
    HelpBook(const HelpBook&) = delete;
    HelpBook& operator=(const HelpBook&) = delete;

    const QString& title() const { return title_; }
    const QString& defaultPage() const { return defaultPage_; }
    const std::vector<TocEntry>& contents() const { return contents_; }

    // A file inside the help file by its path ("zhzllr.html", "style.css"), or nothing.
    std::optional<QByteArray> file(const QString& path) const;
    // A page's text, decoded (UTF-8, else GB18030), or nothing.
    std::optional<QString> page(const QString& path) const;
    // Every page, in contents order first.
    const std::vector<QString>& pages() const { return pages_; }
    QString pageTitle(const QString& path) const;

    // The pages that hold every word of `query` (blank-separated, letter case ignored), best
    // first: a word in the title counts ten times, else each occurrence in the text once.
    std::vector<SearchHit> search(const QString& query) const;

    // "/a/./b.html" → "a/b.html"
    static QString normalPath(const QString& path);
    // The page a contents entry or link names: "b.html#x" → "b.html"
    static QString pageOf(const QString& link);

private:
    explicit HelpBook(chmFile* handle);
    const QString& plainText(const QString& path) const;

    chmFile* handle_;
    QString title_;
    QString defaultPage_;
    std::vector<TocEntry> contents_;
    std::vector<QString> pages_;
    std::map<QString, QString> titles_;
    mutable std::map<QString, QString> text_; // plain text of the pages, made on first search
};

// Text of a help file's page or contents: UTF-8 when it is valid UTF-8, else GB18030.
QString decodeText(const QByteArray& bytes);

} // namespace hh
