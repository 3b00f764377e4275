#pragma once
#include "administrators.h"

#include "ui/listscreen.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

// The administrators screen "管理员设置管理": lists, changes, adds, deletes and searches the rows
// of gly and changes passwords. The user-type rules live in Administrators; the widgets only
// mirror them.
class AdministratorsScreen : public ListScreen {
    Q_OBJECT
public:
    explicit AdministratorsScreen(AppContext& ctx, QWidget* parent = nullptr);

protected:
    std::vector<std::uint32_t> listRows(Scope scope) override;
    std::vector<std::uint32_t> searchRows(Scope scope) override;
    void showRecord(std::optional<std::uint32_t> recno) override;
    void preparePanel(Mode mode) override;
    Outcome saveEdit() override;
    Outcome saveAdd() override;
    Outcome removeCurrent() override;
    void focusBox(int box) override;
    bool permits(Action action) override;
    bool ownStepOpen() const override { return changingPassword_; }

private:
    Administrator panel() const;
    void passwordClicked();
    void showPasswordBoxes(bool shown);

    Administrators admins_;
    QLineEdit *number_, *name_, *password_, *newPassword_, *confirmation_;
    QLabel *newPasswordLabel_, *confirmationLabel_;
    QComboBox* type_;
    QPushButton* passwordButton_;
    std::array<QCheckBox*, LoginState::kFlagCount> flags_{};
    bool changingPassword_ = false;
    std::vector<QPushButton*> lockedButtons_; // by the password change
};

} // namespace tv
