#pragma once
// The contents of a compiled help file: its .hhc file, an HTML page of nested <UL> lists whose
// <LI> items hold <OBJECT type="text/sitemap"> with the params "Name" and "Local".
#include <QString>
#include <vector>

namespace hh {

struct TocEntry {
    QString title;
    QString path; // page inside the help file, as "zhzllr.html"; empty for a heading without page
    std::vector<TocEntry> children;
};

std::vector<TocEntry> parseSitemap(const QString& hhc);

} // namespace hh
