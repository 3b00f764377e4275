/*
 * Turns the HTML-like contents file of a help book into a tree of entries. It doesn't parse the
 * HTML as such but scans for list tags and sitemap objects, with a stack of open lists deciding
 * where each entry goes.
 */
#include "sitemap.h"

#include <QRegularExpression>

namespace hh {

namespace {

QString decodeEntities(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // Must come last: "&amp;lt;" stands for the text "&lt;", and decoding the ampersand first
    // would turn it into "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

} // namespace

std::vector<TocEntry> parseSitemap(const QString& hhc)
{
    // The tags that matter, in order: list openings and closings, and each sitemap object.
    static const QRegularExpression token(
        QStringLiteral(R"re(<\s*(/?)\s*ul\b[^>]*>|<\s*object\b[^>]*text/sitemap[^>]*>(.*?)<\s*/\s*object\s*>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression param(
        QStringLiteral(R"re(<\s*param\s+name\s*=\s*"([^"]*)"\s+value\s*=\s*"([^"]*)"\s*/?>)re"),
        QRegularExpression::CaseInsensitiveOption);

    std::vector<TocEntry> root;
    // The lists open here, innermost last. A <UL> right after an entry holds its children.
    std::vector<std::vector<TocEntry>*> open;
    for (auto it = token.globalMatch(hhc); it.hasNext();) {
        const auto m = it.next();
        std::vector<TocEntry>* current = open.empty() ? &root : open.back();
        // Group 2 takes part only in the object branch, so its start is -1 for list tags.
        if (m.capturedStart(2) < 0) { // <UL> or </UL>
            // The outermost list fills root itself. The pointer into back() holds because the
            // outer list gets no new entries until the inner one is closed. Surplus closing tags
            // are ignored.
            if (m.capturedView(1).isEmpty())
                open.push_back(open.empty() || current->empty() ? current : &current->back().children);
            else if (!open.empty())
                open.pop_back();
            continue;
        }
        TocEntry entry;
        for (auto p = param.globalMatch(m.captured(2)); p.hasNext();) {
            const auto pm = p.next();
            const QString name = pm.captured(1);
            if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                entry.title = decodeEntities(pm.captured(2));
            else if (name.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0)
                entry.path = decodeEntities(pm.captured(2));
        }
        current->push_back(std::move(entry));
    }
    return root;
}

} // namespace hh
