/*
 * Builds the help window and keeps its parts in step. The contents tree, the hit list and the home
 * button all open pages through showPage(), which sets the view's source; the view then fetches
 * page, styles and pictures from the book by way of loadResource(). Whatever changes the source,
 * links and the back button included, sourceChanged leads to selectInContents(), so the tree
 * follows the page. Tree items and hits carry their page's normalized path under PathRole.
 */
#include "helpwindow.h"

#include <QAction>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hh {

namespace {

constexpr int PathRole = Qt::UserRole;

// The page view: pages, pictures and style sheets come from the help file.
class PageView : public QTextBrowser {
public:
    PageView(const HelpBook& book, QWidget* parent) : QTextBrowser(parent), book_(book)
    {
        setObjectName(QStringLiteral("page"));
        // Links stay in this view. One with a host is looked up in the help file by its path
        // alone, as loadResource() ignores the rest of the URL.
        setOpenExternalLinks(false);
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        const QString path = HelpBook::normalPath(name.path());
        // Pages and style sheets are handed over as text already decoded by the book, since raw
        // bytes would bypass its GB18030 fallback. A missing page yields a notice in its place, a
        // missing style sheet or picture just an empty value.
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) {
            if (const auto text = book_.page(path))
                return *text;
            return type == QTextDocument::HtmlResource ? missingPage(path) : QVariant();
        }
        if (const auto bytes = book_.file(path))
            return *bytes;
        return {};
    }

private:
    static QString missingPage(const QString& path)
    {
        // The path can come from any link, so it is escaped before it goes into HTML.
        return QStringLiteral("<h2>找不到该页</h2><p>帮助文件中没有“%1”这一页。</p>").arg(path.toHtmlEscaped());
    }

    // Owned by the window, whose members are destroyed before QWidget deletes its child widgets;
    // the destructor of PageView must therefore not touch it.
    const HelpBook& book_;
};

// A null `parent` adds top-level items. An entry without a page gets an empty path, which the
// click handlers test for, so headings open nothing. Fragments are dropped, so "b.html#x" opens
// "b.html" at its top.
void addEntries(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TocEntry>& entries)
{
    for (const TocEntry& e : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, e.title);
        item->setData(0, PathRole, HelpBook::pageOf(e.path));
        addEntries(item, tree, e.children);
    }
}

} // namespace

// `book` must not be null: it is used at once, and the view keeps a reference to it.
HelpWindow::HelpWindow(std::unique_ptr<HelpBook> book) : book_(std::move(book))
{
    setObjectName(QStringLiteral("hh"));
    setWindowTitle(book_->title().isEmpty() ? QStringLiteral("帮助") : book_->title());

    contents_ = new QTreeWidget;
    contents_->setObjectName(QStringLiteral("contents"));
    contents_->setHeaderHidden(true);
    addEntries(nullptr, contents_, book_->contents());
    contents_->expandAll();

    query_ = new QLineEdit;
    query_->setObjectName(QStringLiteral("query"));
    query_->setPlaceholderText(QStringLiteral("输入要查找的字词"));
    query_->setClearButtonEnabled(true);
    auto* find = new QPushButton(QStringLiteral("查找"));
    find->setObjectName(QStringLiteral("find"));
    hits_ = new QListWidget;
    hits_->setObjectName(QStringLiteral("hits"));
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(query_, 1);
    queryRow->addWidget(find);
    searchLayout->addLayout(queryRow);
    searchLayout->addWidget(hits_, 1);

    auto* side = new QTabWidget;
    side->setObjectName(QStringLiteral("side"));
    side->addTab(contents_, QStringLiteral("目录"));
    side->addTab(searchPage, QStringLiteral("搜索"));

    view_ = new PageView(*book_, this);
    auto* split = new QSplitter;
    split->addWidget(side);
    split->addWidget(view_);
    // Only the page side has a stretch factor, so it takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 640});
    setCentralWidget(split);

    auto* bar = addToolBar(QStringLiteral("导航"));
    bar->setObjectName(QStringLiteral("navigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("后退"), view_,
                                   &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("back"));
    back->setShortcut(QKeySequence::Back);
    // Nothing to go back to yet; from here on the view's backwardAvailable signal switches the
    // button.
    back->setEnabled(false);
    QAction* forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("前进"), view_,
                                      &QTextBrowser::forward);
    forward->setObjectName(QStringLiteral("forward"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    QAction* home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("首页"), this,
                                   [this] { showPage(book_->defaultPage()); });
    home->setObjectName(QStringLiteral("home"));

    connect(view_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(view_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Connected before the first showPage() below, so that the default page is marked in the tree
    // as well.
    connect(view_, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { selectInContents(HelpBook::normalPath(url.path())); });
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (const QString path = item->data(0, PathRole).toString(); !path.isEmpty())
            showPage(path);
    });
    // Unlike activation, a click on the entry of the page already shown does nothing, so the
    // reader keeps his place in it.
    connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (const QString path = item->data(0, PathRole).toString(); !path.isEmpty() && path != currentPage())
            showPage(path);
    });
    connect(query_, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    connect(find, &QPushButton::clicked, this, &HelpWindow::runSearch);
    connect(hits_, &QListWidget::itemActivated, this, &HelpWindow::openHit);
    connect(hits_, &QListWidget::itemClicked, this, &HelpWindow::openHit);

    resize(960, 680);
    showPage(book_->defaultPage());
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::showPage(const QString& path)
{
    // The type is given so that the view needn't guess it from the file name.
    view_->setSource(QUrl(HelpBook::normalPath(path)), QTextDocument::HtmlResource);
}

// Has the same form as the paths under PathRole and no fragment, so a jump within a page leaves it
// unchanged.
QString HelpWindow::currentPage() const { return HelpBook::normalPath(view_->source().path()); }

void HelpWindow::runSearch()
{
    // Cleared before the query is checked, so searching for nothing empties the list.
    hits_->clear();
    const QString query = query_->text().trimmed();
    if (query.isEmpty())
        return;
    const auto hits = book_->search(query);
    for (const SearchHit& h : hits) {
        auto* item = new QListWidgetItem(h.title, hits_);
        item->setData(PathRole, h.path);
    }
    // find() looks for one string as it stands, and the words of a query may lie far apart on the
    // page, so only the first is marked.
    highlight_ = query.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    statusBar()->showMessage(hits.empty() ? QStringLiteral("没有找到含有“%1”的页。").arg(query)
                                          : QStringLiteral("找到 %1 页。").arg(hits.size()));
    // Makes the first hit current without opening it; that takes a click or activation.
    if (!hits.empty())
        hits_->setCurrentRow(0);
}

void HelpWindow::openHit()
{
    // Works on the current item, not on the signal's argument, and there is none while the list is
    // empty.
    const QListWidgetItem* item = hits_->currentItem();
    if (!item)
        return;
    showPage(item->data(PathRole).toString());
    if (!highlight_.isEmpty()) {
        // find() searches onward from the cursor, so without this a hit on the page already open
        // could mark a later occurrence. A word that stands only in the title is not found, and
        // the page stays at its start.
        view_->moveCursor(QTextCursor::Start);
        view_->find(highlight_);
    }
}

// Marks the first entry in tree order that names the page; with no match the old selection stays.
// setCurrentItem() emits neither itemClicked nor itemActivated, so this doesn't lead back into
// showPage().
void HelpWindow::selectInContents(const QString& path)
{
    for (QTreeWidgetItemIterator it(contents_); *it; ++it)
        if ((*it)->data(0, PathRole).toString() == path) {
            contents_->setCurrentItem(*it);
            return;
        }
}

} // namespace hh
