/*
 * Drives the help window on the distributed help file and checks what it shows. Widgets are found
 * by object name, so renaming one in the window breaks these tests. The first test is a single
 * session whose order matters: the pages it opens become the history that back and forward walk
 * through later. The second covers a search that finds nothing.
 */
#include "helpwindow.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

using namespace hh;

class HelpWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Contents, search, back and forward, as a reader uses them.
    void contentsSearchAndHistory()
    {
        QString error;
        auto book = HelpBook::open(QStringLiteral(TARVELO_DIST "/sysfile/help.chm"), &error);
        // Checked before the move below, which leaves this pointer null.
        QVERIFY2(book, qPrintable(error));
        HelpWindow w(std::move(book));
        w.show();
        auto* view = w.findChild<QTextBrowser*>(QStringLiteral("page"));
        auto* contents = w.findChild<QTreeWidget*>(QStringLiteral("contents"));
        auto* query = w.findChild<QLineEdit*>(QStringLiteral("query"));
        auto* hits = w.findChild<QListWidget*>(QStringLiteral("hits"));
        auto* back = w.findChild<QAction*>(QStringLiteral("back"));
        auto* forward = w.findChild<QAction*>(QStringLiteral("forward"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvelo 系统帮助"));
        QCOMPARE(w.currentPage(), QStringLiteral("index.html"));
        QVERIFY(view->toPlainText().contains(QStringLiteral("系统概述")));
        // The page shown at the start is not a step one can go back from.
        QVERIFY(!back->isEnabled());

        // A contents entry opens its page.
        const auto found = contents->findItems(QStringLiteral("抄表数据录入"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        // The signal is emitted directly, so the test needs no visible item and no platform rule
        // on single or double clicks.
        Q_EMIT contents->itemActivated(found.first(), 0);
        QCOMPARE(w.currentPage(), QStringLiteral("chaobiao.html"));
        QVERIFY(view->toPlainText().contains(QStringLiteral("底数录入成功!")));
        QVERIFY(back->isEnabled());

        // The search lists the pages holding the words; a hit opens its page with the word marked.
        query->setText(QStringLiteral("历史收费单"));
        QTest::keyClick(query, Qt::Key_Return);
        QVERIFY(hits->count() > 0);
        QCOMPARE(hits->item(0)->text(), QStringLiteral("历史收费单打印"));
        Q_EMIT hits->itemActivated(hits->item(0));
        QCOMPARE(w.currentPage(), QStringLiteral("dy_sfd_ls.html"));
        // The mark is the selection of the view's text cursor.
        QCOMPARE(view->textCursor().selectedText(), QStringLiteral("历史收费单"));
        // The contents tree follows a page opened from the search.
        QCOMPARE(contents->currentItem()->text(0), QStringLiteral("历史收费单打印"));

        // The history is now index, chaobiao, dy_sfd_ls, so one step back is chaobiao.
        back->trigger();
        QCOMPARE(w.currentPage(), QStringLiteral("chaobiao.html"));
        QVERIFY(forward->isEnabled());
        forward->trigger();
        QCOMPARE(w.currentPage(), QStringLiteral("dy_sfd_ls.html"));

        // A link inside a page leads to the linked page.
        w.showPage(QStringLiteral("sfck.html"));
        // Stands for a click on a link; the relative address is resolved by the view.
        view->setSource(QUrl(QStringLiteral("receipt.html")));
        QCOMPARE(w.currentPage(), QStringLiteral("receipt.html"));
        QVERIFY(view->toPlainText().contains(QStringLiteral("数据超出范围!")));
    }

    void searchWithoutResultSaysSo()
    {
        QString error;
        HelpWindow w(HelpBook::open(QStringLiteral(TARVELO_DIST "/sysfile/help.chm"), &error));
        auto* query = w.findChild<QLineEdit*>(QStringLiteral("query"));
        query->setText(QStringLiteral("没有这个词"));
        w.runSearch();
        QCOMPARE(w.findChild<QListWidget*>(QStringLiteral("hits"))->count(), 0);
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("没有找到含有“没有这个词”的页。"));
        // A search without a result leaves the page being read in place.
        QCOMPARE(w.currentPage(), QStringLiteral("index.html"));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "helpwindow_test.moc"
