/*
 * Reads a CHM through libchm and answers lookups on it. open() takes the title, default page and
 * contents file name from #SYSTEM, parses the contents, then gathers the pages, those named in the
 * contents first. Pages, titles and cached text are all keyed by the form normalPath() gives, so a
 * path from outside must pass through it or pageOf() before it is compared. After open() the only
 * state that changes is the text cache, which search() fills as it goes.
 */
#include "helpbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocumentFragment>
#include <QUrl>
#include <algorithm>
#include <chm_lib.h>

namespace hh {

namespace {

// Entries of the #SYSTEM file: the contents file, the default page and the title.
enum SystemCode { ContentsFile = 0, DefaultTopic = 2, Title = 3 };

// Walks depth first, an entry before its children, so a page takes its place from its first
// mention. Headings without a page are skipped, and "b.html#x" and "b.html#y" add "b.html" once.
void collectPages(const std::vector<TocEntry>& entries, std::vector<QString>& pages)
{
    for (const TocEntry& e : entries) {
        const QString path = HelpBook::pageOf(e.path);
        if (!path.isEmpty() && std::find(pages.begin(), pages.end(), path) == pages.end())
            pages.push_back(path);
        collectPages(e.children, pages);
    }
}

// emplace() keeps the first title met for a page, so later entries pointing into the same page
// don't rename it.
void collectTitles(const std::vector<TocEntry>& entries, std::map<QString, QString>& titles)
{
    for (const TocEntry& e : entries) {
        titles.emplace(HelpBook::pageOf(e.path), e.title);
        collectTitles(e.children, titles);
    }
}

// Callback of chm_enumerate(); `context` must be the page vector. It appends pages the contents
// don't mention, which makes them searchable too.
int addHtmlFile(chmFile*, chmUnitInfo* ui, void* context)
{
    const QString path = HelpBook::normalPath(QString::fromUtf8(ui->path));
    if (path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) {
        auto& pages = *static_cast<std::vector<QString>*>(context);
        if (std::find(pages.begin(), pages.end(), path) == pages.end())
            pages.push_back(path);
    }
    return CHM_ENUMERATOR_CONTINUE;
}

QString cString(const QByteArray& bytes)
{
    // The strings in #SYSTEM end in a NUL; without the cut it would become part of the title or
    // path.
    const int end = bytes.indexOf('\0');
    return decodeText(end < 0 ? bytes : bytes.left(end));
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // decode() converts only when its result is stored in a QString, so hasError() has to be asked
    // after that.
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    return gb.decode(bytes);
}

QString HelpBook::normalPath(const QString& path)
{
    QString p = QDir::cleanPath(path);
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    // cleanPath() gives "." when nothing is left, as for "a/.."; here that becomes the empty path,
    // which means no page.
    return p == QLatin1String(".") ? QString() : p;
}

// QUrl splits off fragment and query and decodes percent escapes: "a%20b.html#x" gives "a b.html",
// a bare "#x" gives the empty path.
QString HelpBook::pageOf(const QString& link) { return normalPath(QUrl(link).path()); }

HelpBook::HelpBook(chmFile* handle) : handle_(handle) {}

HelpBook::~HelpBook() { chm_close(handle_); }

std::unique_ptr<HelpBook> HelpBook::open(const QString& fileName, QString* error)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    if (!QFileInfo(fileName).isFile()) {
        *error = QStringLiteral("找不到帮助文件：\n%1").arg(shown);
        return nullptr;
    }
    chmFile* handle = chm_open(QFile::encodeName(fileName).constData());
    if (!handle) {
        *error = QStringLiteral("无法打开帮助文件：\n%1\n文件已损坏，或者不是帮助文件。").arg(shown);
        return nullptr;
    }
    // From here on the book owns the handle, so each later return closes it, the failing one
    // included.
    std::unique_ptr<HelpBook> book(new HelpBook(handle));

    QString contentsFile;
    if (const auto system = book->file(QStringLiteral("#SYSTEM")); system && system->size() >= 4) {
        const QByteArray& s = *system;
        // After four leading bytes come records: code and length, two little-endian bytes each,
        // then the value. With 03 00 05 00 at offset 4, code is 3, the value starts at 8 and the
        // next record at 13. The quint8 casts keep bytes from 0x80 up from turning negative, and
        // mid() clips a length that runs past the end.
        for (qsizetype at = 4; at + 4 <= s.size();) {
            const int code = quint8(s[at]) | quint8(s[at + 1]) << 8;
            const int length = quint8(s[at + 2]) | quint8(s[at + 3]) << 8;
            const QByteArray value = s.mid(at + 4, length);
            if (code == ContentsFile)
                contentsFile = cString(value);
            else if (code == DefaultTopic)
                book->defaultPage_ = pageOf(cString(value));
            else if (code == Title)
                book->title_ = cString(value);
            at += 4 + length;
        }
    }
    // A missing contents file is no failure: the tree stays empty and the enumeration below still
    // finds the pages.
    if (!contentsFile.isEmpty())
        if (const auto hhc = book->file(contentsFile))
            book->contents_ = parseSitemap(decodeText(*hhc));
    // Must run before chm_enumerate(), or pages_ would lose its contents order and front() below
    // would be a different page.
    collectPages(book->contents_, book->pages_);
    collectTitles(book->contents_, book->titles_);
    chm_enumerate(handle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, addHtmlFile, &book->pages_);

    if (book->defaultPage_.isEmpty() && !book->pages_.empty())
        book->defaultPage_ = book->pages_.front();
    // The default page has to be readable, since it is the first thing the window shows.
    if (book->defaultPage_.isEmpty() || !book->file(book->defaultPage_)) {
        *error = QStringLiteral("帮助文件中没有可以显示的页面：\n%1").arg(shown);
        return nullptr;
    }
    return book;
}

std::optional<QByteArray> HelpBook::file(const QString& path) const
{
    // libchm names objects from the root with a leading slash, so "style.css" is looked up as
    // "/style.css".
    const QByteArray name = '/' + normalPath(path).toUtf8();
    chmUnitInfo ui;
    constexpr LONGUINT64 kLargest = 64 << 20; // no page or picture of a help file comes near
    // `ui` is filled only on success, so the length is tested second, and before any memory is
    // taken for it.
    if (chm_resolve_object(handle_, name.constData(), &ui) != CHM_RESOLVE_SUCCESS || ui.length > kLargest)
        return std::nullopt;
    QByteArray bytes(qsizetype(ui.length), Qt::Uninitialized);
    // An empty file skips the read and returns an empty array, which is not the same as nullopt. A
    // short read is refused because the rest of the buffer would be uninitialized.
    if (ui.length > 0 && chm_retrieve_object(handle_, &ui, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                             LONGINT64(ui.length)) != LONGINT64(ui.length))
        return std::nullopt;
    return bytes;
}

std::optional<QString> HelpBook::page(const QString& path) const
{
    if (const auto bytes = file(path))
        return decodeText(*bytes);
    return std::nullopt;
}

// Tries the contents title, then the page's own <title>, and falls back on the path.
QString HelpBook::pageTitle(const QString& path) const
{
    const QString p = normalPath(path);
    if (const auto it = titles_.find(p); it != titles_.end() && !it->second.isEmpty())
        return it->second;
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    if (const auto html = page(p))
        if (const auto m = title.match(*html); m.hasMatch())
            return QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText().trimmed();
    return p;
}

// `path` must already be normalized, as it is the cache key. References into a std::map survive
// later insertions, so the result stays valid as long as the book. A page that can't be read is
// cached as empty text. Although const, this writes text_, so two threads must not search one book
// at once.
const QString& HelpBook::plainText(const QString& path) const
{
    auto it = text_.find(path);
    if (it == text_.end())
        it = text_.emplace(path, QTextDocumentFragment::fromHtml(page(path).value_or(QString())).toPlainText()).first;
    return it->second;
}

std::vector<SearchHit> HelpBook::search(const QString& query) const
{
    const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    std::vector<SearchHit> hits;
    if (words.isEmpty())
        return hits;
    for (const QString& path : pages_) {
        const QString title = pageTitle(path);
        const QString& text = plainText(path);
        int score = 0;
        bool all = true;
        for (const QString& w : words) {
            const int inText = int(text.count(w, Qt::CaseInsensitive));
            const int inTitle = int(title.count(w, Qt::CaseInsensitive));
            if (inText + inTitle == 0) {
                all = false;
                break;
            }
            // A word found twice in the text and once in the title adds 2 + 10 = 12.
            score += inText + 10 * inTitle;
        }
        if (all)
            hits.push_back({path, title, score});
    }
    // Stable, so pages with equal scores keep their order in pages_.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const SearchHit& a, const SearchHit& b) { return a.score > b.score; });
    return hits;
}

} // namespace hh
