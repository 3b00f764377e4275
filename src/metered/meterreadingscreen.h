#pragma once
#include "meteritems.h"
#include "meterreading.h"
#include "remarkhandover.h"
#include "residentorder.h"

#include "ui/pickercontract.h"

#include <QDialog>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tv {

struct AppContext;
class ActivationHook;

// Meter reading "抄表": enters readings of the metered items of a community. A meter's first
// reading becomes its base; every later one moves the base to itself and raises a bill for the
// usage since. Smart fill moves on to the next resident after each save.
class MeterReadingScreen : public QDialog {
    Q_OBJECT
public:
    MeterReadingScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~MeterReadingScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parts of the window, in the order the constructor builds them.
    void buildBoxes();
    QLayout* layOutForm(); // the boxes' grid over the row of actions
    void layOutWindow(QLayout* form);
    void connectBoxes();
    void buildSmartFillPanel();
    void buildInfoPanel();
    void setTabOrderOfBoxes();
    void onActive();

    // The meter list of a community.
    void buildMeterList(const QString& community);
    // The community and code boxes take a nine-character resident number; the meter list follows
    // the community, keeping the chosen meter when the community has one of that name.
    void takeResident(const QString& number);
    void setCode(const QString& code);
    void codeTyped();
    void codeChanged();
    void refreshMeter();
    void refreshUsage();
    QString chosenMeter() const;
    QString resident() const;

    void openPicker();
    void openRemarkBuilder();
    void save();
    ReadingEntry entry() const;
    QWidget* box(ReadingBox which) const;
    void afterSave(const QString& saved);

    void focusGained(QWidget* box, Qt::FocusReason reason);
    void focusLost(QWidget* box);
    bool remembers(QWidget* box) const;
    void showSmartFillPanel(bool show);
    void editableNumberClicked(bool ticked);
    void updateNumberBox();

    AppContext& ctx_;
    PickerResult picker_;
    RemarkHandover remark_;
    ResidentOrder order_;
    ActivationHook* hook_ = nullptr;

    // The meter list's items and the community they were read for.
    std::vector<MeterItem> items_;
    QString listCommunity_;
    QString itemNumber_; // 项目编号 of the chosen meter

    QLineEdit* community_ = nullptr;
    QLineEdit* code_ = nullptr;
    QPushButton* pick_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* building_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QLineEdit* room_ = nullptr;
    QComboBox* meters_ = nullptr;
    QLineEdit* share_ = nullptr;
    QLineEdit* price_ = nullptr;
    QLineEdit* reading_ = nullptr;
    QLineEdit* remarkBox_ = nullptr;
    QPushButton* builder_ = nullptr;
    QLineEdit* number_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QCheckBox* smartFill_ = nullptr;
    QCheckBox* info_ = nullptr;

    QGroupBox* infoPanel_ = nullptr;
    QLabel* lastBase_ = nullptr;
    QLabel* thisReading_ = nullptr;
    QLabel* usage_ = nullptr;
    QLabel* amount_ = nullptr;
    QLabel* lastDate_ = nullptr;

    QGroupBox* panel_ = nullptr;
    QCheckBox* rememberMeter_ = nullptr;
    QCheckBox* rememberShare_ = nullptr;
    QCheckBox* rememberPrice_ = nullptr;
    QCheckBox* rememberRemark_ = nullptr;
    QCheckBox* editableNumber_ = nullptr;
    QRadioButton* ascending_ = nullptr;
    QRadioButton* descending_ = nullptr;
    QRadioButton* ownInput_ = nullptr;
    QPushButton* panelOk_ = nullptr;
};

} // namespace tv
