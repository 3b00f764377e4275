#pragma once
#include "communities.h"
#include "ui/listscreen.h"

class QLineEdit;
class QPlainTextEdit;

namespace tv {

// The communities screen "小 区 管 理": lists, changes, adds, deletes and searches the rows of xq.
class CommunitiesScreen : public ListScreen {
    Q_OBJECT
public:
    explicit CommunitiesScreen(AppContext& ctx, QWidget* parent = nullptr);

protected:
    std::vector<std::uint32_t> listRows(Scope scope) override;
    std::vector<std::uint32_t> searchRows(Scope scope) override;
    void showRecord(std::optional<std::uint32_t> recno) override;
    void preparePanel(Mode mode) override;
    Outcome saveEdit() override;
    Outcome saveAdd() override;
    Outcome removeCurrent() override;
    void focusBox(int box) override;

private:
    Community panel() const;
    void fill(const Community& c);

    Communities communities_;
    QLineEdit *number_, *name_, *address_, *buildings_, *houses_, *households_, *vacant_;
    QPlainTextEdit* remark_;
};

} // namespace tv
