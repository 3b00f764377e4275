#pragma once
#include "helpbook.h"

#include <QMainWindow>
#include <memory>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace hh {

// The help viewer's window: the contents tree and the search on the left, the page on the
// right, back and forward in the toolbar.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(std::unique_ptr<HelpBook> book);
    ~HelpWindow() override;

    // Shows a page of the help file ("zhzllr.html").
    void showPage(const QString& path);
    QString currentPage() const;
    // Runs the search box's query and lists the pages found.
    void runSearch();

private:
    void selectInContents(const QString& path);
    void openHit();

    std::unique_ptr<HelpBook> book_;
    QTreeWidget* contents_;
    QLineEdit* query_;
    QListWidget* hits_;
    QTextBrowser* view_;
    QString highlight_; // the word to mark on the page opened from the search
};

} // namespace hh
