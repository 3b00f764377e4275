#pragma once
#include "chargestatus.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLayout;
class QTimer;
class QWidget;

namespace tv {

struct AppContext;

// What the charge item screen hands to the charge status screen: the trimmed community number
// and item number of the fixed item.
struct ChargeStatusHandOver {
    QString sfzt_xqh;
    QString sfzt_xmbh;
};

// The charge status screen "收费状态查询、设置" of one fixed item: checks whether every resident
// of the community is charged for it this year, starts or repairs the charging and stops it.
// Not modal: it stays open beside the charge item screen, its parent, and closes with it.
class ChargeStatusScreen : public QDialog {
    Q_OBJECT
public:
    ChargeStatusScreen(AppContext& ctx, const ChargeStatusHandOver& item, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The parts of the window, from the top.
    QLayout* buildLegend();   // the colour of each state
    QLayout* buildStateRow(); // the bar and its text
    QWidget* buildNotes();
    QLayout* buildButtons();
    void working(const QString& text);
    void check();
    void repair();
    void stop();
    void showResult(ChargeStatus::State state);
    void drawBar();
    void tick();

    AppContext& ctx_;
    ChargeStatus status_;
    WorkingBar bar_;
    QColor barColour_{192, 192, 192};
    bool checkedOnOpening_ = false;
    QFrame* barFrame_;
    QLabel* text_;
    QTimer* timer_;
};

} // namespace tv
