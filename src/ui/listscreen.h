#pragma once
#include "outcome.h"
#include "recordlistmodel.h"

#include "session/permission.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLayout;
class QPushButton;
class QRadioButton;
class QTableView;

namespace tv {

struct AppContext;
class ActivationHook;
class Table;

// The pattern the list screens share (communities, residents, charge items, administrators):
// a read-only list beside a read-only detail panel; the modes browse, edit, add and search,
// shown by the captions ("编辑"/"增加" → "完成", "查找" → "开始查找" → "显示全部",
// "关闭" → "取消"); the navigation buttons "首条", "上一条", "下一条", "末条"; the permission
// test first on both clicks of a guarded button; the confirmations; the search prompt and its
// result messages; the current row and the required boxes in the light red highlight.
//
// A screen derives from it, builds its panel, gives its Rules and fills in the pure virtual
// functions. Its writes come back as an Outcome: a refusal keeps the mode and
// puts the focus on the offending box, anything else ends the mode.
//
// Opening: a list screen is a modal dialog. "取消" closes it with the result kReopen: the
// opener then makes a new screen and opens that one, so that it starts afresh in browse mode
// and nothing typed is kept (execReopening is that loop). "关闭" closes it with Accepted.
class ListScreen : public QDialog {
    Q_OBJECT
public:
    static constexpr int kReopen = 2;
    // Opens the screen `make` returns, modally, and a new one each time it closed with kReopen.
    // The screens are deleted when they close.
    static void execReopening(const std::function<QDialog*()>& make);

    enum class Mode { Browse, Edit, Add, Search, Result };
    enum class Scope { All, Current };
    enum class Action { Edit, Add, Delete };

    // What makes one list screen differ from another.
    struct Rules {
        QString caption;
        QString heading;
        std::vector<RecordListModel::Column> columns;
        // What the default permits() tests for "编辑", "增加" and "删除"; none: nothing.
        std::optional<Permission> editPermission;
        std::optional<Permission> addPermission;
        std::optional<Permission> deletePermission;
        // "完成" of an edit asks "确定要修改数据吗?" first.
        bool confirmEdit = true;
        // The option buttons "当前小区" and "全部小区", and which is selected on opening.
        enum class Scopes { None, CurrentFirst, AllFirst } scopes = Scopes::None;
        // "查找" → "开始查找" → "显示全部"; without this stage the button reads "查找" again
        // after a search, and the list keeps the matches until it is reloaded.
        bool showAllStage = true;
        // After a search that found nothing the list holds every row (else the chosen scope's).
        bool noMatchShowsAll = true;
        // The current row after an add: the last row, or the new row when the list shows it
        // (else the row current before).
        enum class AfterAdd { LastRow, NewRow } afterAdd = AfterAdd::LastRow;
        // The current row after a delete: the row above the deleted one's place or the first
        // row; after Cancel (or a refusal) the row at that place, unless RowAboveEvenAfterCancel.
        enum class AfterDelete { RowAbove, FirstRow, RowAboveEvenAfterCancel } afterDelete = AfterDelete::RowAbove;
    };

    Mode mode() const { return mode_; }

protected:
    ListScreen(AppContext& ctx, const Table& table, Rules rules, QWidget* parent);
    // Puts the screen's detail panel beside the list.
    void setPanel(QWidget* panel);

    // The rows of the list under a scope (screens without option buttons get All) and those
    // matching the conditions in the panel, in the list's order.
    virtual std::vector<std::uint32_t> listRows(Scope scope) = 0;
    virtual std::vector<std::uint32_t> searchRows(Scope scope) = 0;
    // Shows a row in the panel; nothing: empties it.
    virtual void showRecord(std::optional<std::uint32_t> recno) = 0;
    // Sets the panel for the mode just entered: which boxes are editable, enabled and required;
    // add and search mode empty it.
    virtual void preparePanel(Mode mode) = 0;
    virtual Outcome saveEdit() = 0;
    virtual Outcome saveAdd() = 0;
    virtual Outcome removeCurrent() = 0;
    virtual void focusBox(int box) = 0;
    // The test that comes first on both clicks of "编辑", "增加" and "删除"; by default the
    // Rules' flag, refused with "权限不足,请与管理员联系!".
    virtual bool permits(Action action);
    // "Becomes the active window again" (opening included): loads the list on opening; later,
    // in browse mode, reloads it keeping the current row. Screens add their own steps.
    virtual void activated();
    // A step of the screen's own that, like the modes, "取消" discards by reopening the screen.
    virtual bool ownStepOpen() const { return false; }

    AppContext& ctx() const { return ctx_; }
    ActivationHook& hook() const { return *hook_; }
    Scope scope() const;
    std::optional<std::uint32_t> currentRecno() const;
    int currentRow() const; // -1: none
    // The row at `row` of the list becomes current and the list takes the focus.
    void makeCurrent(int row);
    // A box drawn in the light red of required boxes, or in its normal colours.
    static void setRequired(QWidget* box, bool required);

private:
    QLayout* buildList(const Table& table); // the list under the scope options
    QLayout* buildButtons();                // the mode buttons and 导出, then the navigation
    void setMode(Mode mode);
    // The list holds the rows of the chosen scope; the caller selects the current one.
    void reload();
    // The list holds `rows` (a search's matches or not), the first one current.
    void showRows(std::vector<std::uint32_t> rows, bool matches);
    void select(int row);
    // The list's name and what it holds, the first line of an export.
    QString listTitle() const;
    int rowOr(std::optional<std::uint32_t> recno, int fallback) const;
    bool confirm(const QString& text, const QString& title);
    Outcome attempt(const std::function<Outcome()>& write);

    void editClicked();
    void addClicked();
    void deleteClicked();
    void searchClicked();
    void closeClicked();
    void scopeClicked();
    void navigate(int button);

    AppContext& ctx_;
    Rules rules_;
    RecordListModel* model_;
    QTableView* list_;
    QHBoxLayout* middle_;
    QRadioButton* currentScope_ = nullptr;
    QRadioButton* allScope_ = nullptr;
    QPushButton *edit_, *add_, *delete_, *search_, *export_, *close_;
    std::array<QPushButton*, 4> nav_{};
    std::array<bool, 4> navEnabled_{true, true, true, true};
    ActivationHook* hook_;
    Mode mode_ = Mode::Browse;
    bool loaded_ = false;
    bool listHoldsMatches_ = false;
    int remembered_ = -1;
    std::optional<std::uint32_t> editing_;
};

} // namespace tv
