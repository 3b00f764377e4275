#pragma once
#include "residententry.h"
#include "smartfill.h"
#include "ui/pickercontract.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tv {

struct AppContext;
class ActivationHook;

// Resident entry "住户资料录入": adds residents one after another. After each save, smart fill
// proposes the next address of a regular block of flats and carries chosen boxes over.
class ResidentEntryScreen : public QDialog {
    Q_OBJECT
public:
    ResidentEntryScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~ResidentEntryScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parts of the window, in the order the constructor builds them.
    void buildBoxes();
    QLayout* layOutForm(); // the boxes' grid over the row of actions
    void layOutWindow(QLayout* form);
    void connectBoxes();
    void buildSmartFillPanel();
    void setTabOrderOfBoxes();
    void onActive();
    void openPicker();
    void save();
    ResidentEntryForm form() const;
    void showForm(const ResidentEntryForm& f);
    void splitCode();
    void recomposeCode();
    void focusGained(QObject* box);
    void focusLost(QObject* box);
    QLineEdit* box(EntryBox which) const;
    SmartFillSettings smartFillSettings() const;
    void showSmartFillPanel(bool show);

    AppContext& ctx_;
    PickerResult picker_;
    ActivationHook* hook_ = nullptr;

    QLineEdit* prefix_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* community_ = nullptr;
    QPushButton* pick_ = nullptr;
    QLineEdit* building_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QLineEdit* room_ = nullptr;
    QLineEdit* area_ = nullptr;
    QLineEdit* telephone_ = nullptr;
    QLineEdit* mobile_ = nullptr;
    QLineEdit* employer_ = nullptr;
    QCheckBox* smartFill_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;

    QFrame* panel_ = nullptr;
    QSpinBox* buildings_ = nullptr;
    QSpinBox* units_ = nullptr;
    QSpinBox* floors_ = nullptr;
    QSpinBox* households_ = nullptr;
    QCheckBox* carryArea_ = nullptr;
    QCheckBox* carryEmployer_ = nullptr;
    QCheckBox* carryCommunity_ = nullptr;
    QPushButton* panelOk_ = nullptr;
};

} // namespace tv
