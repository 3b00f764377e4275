#pragma once
#include "remarktext.h"

#include <QDialog>
#include <QPoint>
#include <array>
#include <optional>

class QCheckBox;
class QDate;
class QLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace tv {

struct AppContext;
struct RemarkHandover;

// The remark builder "备注说明生成器": composes a metered bill's remark from a year, months and
// the charge name sfmc. "确定" hands the preview back in bzsm; "取消" gives back bzsm_b; Esc does
// nothing (it is left by one of the two buttons only). Always on top, without a close box, and it
// stays where it opened.
class RemarkBuilder : public QDialog {
    Q_OBJECT
public:
    RemarkBuilder(AppContext& ctx, RemarkHandover& handover, QWidget* parent = nullptr);
    ~RemarkBuilder() override;
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The parts of the window, from the top.
    QLayout* buildYears(const QDate& today);  // last, this and next year
    QLayout* buildMonths(const QDate& today); // the twelve months and the whole year
    QWidget* buildPreview();
    QLayout* buildButtons();
    void chooseYear(int year);
    void monthsChanged();
    void wholeYearClicked(bool ticked);
    remarktext::Months ticked() const;

    RemarkHandover& handover_;
    QString nie_; // the year text of the chosen year option
    std::array<QCheckBox*, 12> months_{};
    QCheckBox* wholeYear_ = nullptr;
    QLineEdit* preview_ = nullptr;
    std::optional<QPoint> pinned_;
};

} // namespace tv
