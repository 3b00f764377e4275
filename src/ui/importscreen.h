#pragma once
#include "export/sheet.h"
#include "session/permission.h"
#include "sheetfile/sheetimport.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace tv {
struct AppContext;
class ImportModel;

// What one import brings to the import screen.
struct ImportRules {
    QString title;         // window caption and heading
    Permission permission; // of "导入"
    QString savedText;     // "%1" is the count written
    // The preview of a sheet with these ticks (one per line); throws SheetReadError.
    std::function<ImportPreview(const ReadSheet&, const std::vector<bool>& ticked)> check;
    // Writes what the preview with these ticks imports, all in one unit of work; the count.
    std::function<std::size_t(const ReadSheet&, const std::vector<bool>& ticked)> save;
    // The columns of an empty sheet to fill in ("导出模板"); none: no template.
    std::vector<SheetColumn> templateColumns = {};
};

// A sheet in: the operator chooses a file, sees every row with its check result (a row with a
// problem in red with the message, a row that needs a tick with its box), and "导入" writes the
// rows that pass in one unit of work. With a row that has a problem, the operator chooses
// between importing the others and importing nothing.
class ImportScreen : public QDialog {
    Q_OBJECT
public:
    ImportScreen(AppContext& ctx, ImportRules rules, QWidget* parent);
    ~ImportScreen() override;

private:
    void chooseFile();
    void recheck();
    void import();
    void showPreview();
    void fail(const QString& message);
    // Runs `work`; a file that cannot be read or a table that cannot be written is told, false.
    bool attempt(const std::function<void()>& work);

    AppContext& ctx_;
    ImportRules rules_;
    ReadSheet sheet_;
    ImportPreview preview_;
    std::vector<bool> ticked_;
    ImportModel* model_ = nullptr;
    QLabel* file_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* grid_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* template_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace tv
