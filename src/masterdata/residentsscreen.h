#pragma once
#include "residents.h"
#include "ui/listscreen.h"
#include "ui/pickercontract.h"

class QLineEdit;
class QPushButton;

namespace tv {

// Resident management "住户资料管理": lists the residents of the current community or of all,
// and changes (renumbering a resident whose address changes), adds, deletes and searches them.
// The number box and the address boxes move together: the number splits into community,
// building, unit and room, and the parts compose the number.
class ResidentsScreen : public ListScreen {
    Q_OBJECT
public:
    explicit ResidentsScreen(AppContext& ctx, QWidget* parent = nullptr);

protected:
    std::vector<std::uint32_t> listRows(Scope scope) override;
    std::vector<std::uint32_t> searchRows(Scope scope) override;
    void showRecord(std::optional<std::uint32_t> recno) override;
    void preparePanel(Mode mode) override;
    Outcome saveEdit() override;
    Outcome saveAdd() override;
    Outcome removeCurrent() override;
    void focusBox(int box) override;
    // After the community picker has closed, its choice goes into the community box.
    void activated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Resident panel() const;
    void fill(const Resident& r);
    void split();
    void recompose();
    void boxLeft(QLineEdit* box);
    void pickCommunity();

    Residents residents_;
    PickerResult picker_;
    QString old_; // the number of the row last shown, which an edit overwrites
    QLineEdit *number_, *name_, *area_, *phone_, *mobile_, *community_, *building_, *unit_, *room_, *employer_;
    QPushButton* pick_;
};

} // namespace tv
