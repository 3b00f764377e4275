/*
 * Checks the help reader on three kinds of input: contents texts written out in the test, the help
 * file of the distribution, and damaged or absent files in a temporary directory. Contents trees
 * are flattened to strings first, so a single list comparison covers order, depth, title and path.
 * Tests that read the distributed book open their own copy, so none depends on what another did. A
 * slot whose name ends in _data supplies the rows for the slot named without that ending, and Qt
 * Test runs that slot once per row.
 */
#include "helpbook.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace hh;

namespace {

// TARVELO_DIST has to be a macro that expands to a string literal, because it is joined with the
// path at compile time.
const QString kHelpFile = QStringLiteral(TARVELO_DIST "/sysfile/help.chm");

// Null when the file does not open; the reason goes to the test log as a warning. Callers check
// the pointer with QVERIFY, which leaves the slot before anything dereferences it.
std::unique_ptr<HelpBook> openHelp()
{
    QString error;
    auto book = HelpBook::open(kHelpFile, &error);
    if (!book)
        qWarning("%s", qPrintable(error));
    return book;
}

// "depth:title:path" for every entry, depth first.
void flatten(const std::vector<TocEntry>& entries, int depth, QStringList& out)
{
    for (const TocEntry& e : entries) {
        // Title and path go in through one arg call, so a "%3" inside a title would stay text
        // instead of being replaced by the path. An entry without a page ends in the colon, as in
        // "0:收费:".
        out << QStringLiteral("%1:%2:%3").arg(depth).arg(e.title, e.path);
        flatten(e.children, depth + 1, out);
    }
}

} // namespace

class HelpBookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contentsFilesAreReadAsNestedLists_data()
    {
        QTest::addColumn<QString>("hhc");
        QTest::addColumn<QStringList>("entries");
        // The three fragments differ on purpose. This one has upper-case tags and the name before
        // the page.
        const QString a = QStringLiteral(
            R"(<LI><OBJECT type="text/sitemap"><param name="Name" value="概述"><param name="Local" value="index.html"></OBJECT>)");
        // Lower-case tags, upper-case parameters, the page before the name, and an entity that
        // must come out as a plain "&".
        const QString b = QStringLiteral(
            R"(<li><object type="text/sitemap"><PARAM NAME="Local" VALUE="b.html"><PARAM NAME="Name" VALUE="抄表 &amp; 收费"></object>)");
        // A heading: it has no Local parameter, so its path is expected to be empty.
        const QString book =
            QStringLiteral(R"(<LI><OBJECT type="text/sitemap"><param name="Name" value="收费"></OBJECT>)");
        QTest::newRow("flat") << "<UL>" + a + b + "</UL>" << QStringList{"0:概述:index.html", "0:抄表 & 收费:b.html"};
        // The inner list follows its heading directly, and no LI is ever closed. Depth therefore
        // comes from the UL tags alone: the heading at 0, the inner entry at 1, and after the
        // closing tag the last entry at 0 again.
        QTest::newRow("nested, lower case") << "<ul>" + book + "<ul>" + a + "</ul>" + b + "</ul>"
                                            << QStringList{"0:收费:", "1:概述:index.html", "0:抄表 & 收费:b.html"};
        // Two lists close in a row, so the last entry must return from depth 2 to 0, not to 1.
        QTest::newRow("two levels down and back")
            << "<UL>" + book + "<UL>" + book + "<UL>" + a + "</UL></UL>" + b + "</UL>"
            << QStringList{"0:收费:", "1:收费:", "2:概述:index.html", "0:抄表 & 收费:b.html"};
        QTest::newRow("empty") << "<html><body></body></html>" << QStringList{};
    }
    void contentsFilesAreReadAsNestedLists()
    {
        QFETCH(QString, hhc);
        QFETCH(QStringList, entries);
        QStringList got;
        flatten(parseSitemap(hhc), 0, got);
        QCOMPARE(got, entries);
    }

    void helpFileOpensWithTitleDefaultPageAndContents()
    {
        const auto book = openHelp();
        QVERIFY(book);
        QCOMPARE(book->title(), QStringLiteral("Tarvelo 系统帮助"));
        QCOMPARE(book->defaultPage(), QStringLiteral("index.html"));
        QVERIFY(book->page(QStringLiteral("index.html"))->contains(QStringLiteral("系统概述")));
        QStringList entries;
        flatten(book->contents(), 0, entries);
        // Entries of all depths count here. A lower bound lets the contents grow without a change
        // to this test.
        QVERIFY(entries.size() > 20);
        QCOMPARE(entries.first(), QStringLiteral("0:系统概述:index.html"));
    }

    // One page for every screen of the system, each in the contents.
    void everyScreenHasAPage()
    {
        const auto book = openHelp();
        QVERIFY(book);
        const char* screens[] = {"zc",   "logo",   "mainwindow", "xqqh",     "xqgl",  "xqxz",  "zhzllr", "zhzlgl",
                                 "zhxz", "sfxmgl", "sfxmyz",     "chaobiao", "bzsm",  "gdlsf", "gdlyl",  "gdlmx",
                                 "sfck", "ksjf",   "dy_sfd_ls",  "chax",     "glysz", "jbsz",  "sjwf",   "gybrj"};
        for (const char* s : screens) {
            const QString page = QString::fromLatin1(s) + QStringLiteral(".html");
            QVERIFY2(book->page(page), qPrintable(page));
            // This rests on pageTitle giving back the path itself for a page that the contents do
            // not list.
            QVERIFY2(book->pageTitle(page) != page, qPrintable(page + " is not in the contents"));
        }
    }

    // Every link of every page, and every contents entry, leads to a page of the file.
    void noLinkLeadsNowhere()
    {
        const auto book = openHelp();
        QVERIFY(book);
        // Sees only lower-case href with double quotes; a link written another way is not checked.
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
        for (const QString& page : book->pages()) {
            const QString html = *book->page(page);
            for (auto it = href.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(book->file(HelpBook::pageOf(target)), qPrintable(page + " → " + target));
            }
        }
        // A std::function, because the lambda calls itself by name. A failed QVERIFY2 inside it
        // returns from that call only, so the levels above go on with their remaining entries.
        std::function<void(const std::vector<TocEntry>&)> check = [&](const std::vector<TocEntry>& entries) {
            for (const TocEntry& e : entries) {
                // Headings have no page to look up, but their children are still visited.
                if (!e.path.isEmpty())
                    QVERIFY2(book->file(e.path), qPrintable(e.path));
                check(e.children);
            }
        };
        check(book->contents());
    }

    void searchFindsPagesBestFirst_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first"); // empty: nothing found
        QTest::newRow("one word") << "抄表"
                                  << "chaobiao.html";
        QTest::newRow("two words, both needed") << "智能填写 建筑面积"
                                                << "zhzllr.html";
        QTest::newRow("letter case ignored") << "tarvelo"
                                             << "index.html";
        QTest::newRow("blanks around") << "  备注说明生成器  "
                                       << "bzsm.html";
        QTest::newRow("nowhere") << "不存在的词语"
                                 << "";
        // A query of blanks holds no word and must find nothing, not all pages.
        QTest::newRow("no word") << "   "
                                 << "";
    }
    void searchFindsPagesBestFirst()
    {
        QFETCH(QString, query);
        QFETCH(QString, first);
        const auto book = openHelp();
        QVERIFY(book);
        const auto hits = book->search(query);
        if (first.isEmpty()) {
            QVERIFY(hits.empty());
            return;
        }
        QVERIFY(!hits.empty());
        QCOMPARE(hits.front().path, first);
        // Beyond the best hit, no listed page may lack one of the words. Splitting drops empty
        // parts, so "  备注说明生成器  " is tested as one word without its blanks.
        for (const SearchHit& h : hits)
            for (const QString& w : query.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                QVERIFY2(book->page(h.path)->contains(w, Qt::CaseInsensitive) ||
                             h.title.contains(w, Qt::CaseInsensitive),
                         qPrintable(h.path));
    }

    void unusableFilesGiveAClearMessage_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << QByteArray() << "找不到帮助文件";
        QTest::newRow("not a help file") << QByteArray("这不是帮助文件") << "无法打开帮助文件";
        // Empty but not null: QByteArray("") creates a file of 0 bytes, while QByteArray() in the
        // first row creates none.
        QTest::newRow("empty") << QByteArray("") << "无法打开帮助文件";
    }
    void unusableFilesGiveAClearMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("help.chm"));
        if (!content.isNull()) {
            // The file closes at the end of this block, so its bytes are written out before the
            // book is opened.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QString error;
        QVERIFY(!HelpBook::open(path, &error));
        QVERIFY2(error.contains(says), qPrintable(error));
        QVERIFY(error.contains(path));
    }

    // A help file cut short (a copy that broke off) is refused or read as far as it goes,
    // never a crash.
    void truncatedHelpFileDoesNotCrash()
    {
        QFile whole(kHelpFile);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QTemporaryDir dir;
        // A file of 1000 bytes would be cut to 64, 250, 500 and 999 bytes. The cast gives the list
        // a single element type.
        for (const qsizetype size : {qsizetype(64), bytes.size() / 4, bytes.size() / 2, bytes.size() - 1}) {
            const QString path = dir.filePath(QStringLiteral("cut.chm"));
            QFile cut(path);
            QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
            cut.write(bytes.left(size));
            // Closed by hand because the object lives to the end of the loop body, and buffered
            // bytes would otherwise be absent when the book opens.
            cut.close();
            QString error;
            // Both outcomes pass. An opened book has its pages read and searched with the results
            // ignored, since only returning matters; a refused one must give a reason.
            if (const auto book = HelpBook::open(path, &error)) {
                for (const QString& page : book->pages())
                    book->page(page);
                book->search(QStringLiteral("收费"));
            } else {
                QVERIFY(!error.isEmpty());
            }
        }
    }
};

// Supplies main(). The moc file is included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(HelpBookTest)
#include "helpbook_test.moc"
