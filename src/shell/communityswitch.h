#pragma once
#include "communitychoice.h"

#include <QDialog>
#include <vector>

class QLayout;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace tv {
struct AppContext;

// The current-community switch xqqh: a grid of every community ordered by number and a
// preview of the highlighted one. "确定" makes it the current community (ctx.login.xqh and
// xqm); "取消" or Esc leaves the login state as it was. Modal, always on top and centred; it
// has no title bar, so it cannot be moved or closed by a close box.
class CommunitySwitch : public QDialog {
    Q_OBJECT
public:
    CommunitySwitch(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The parts of the window below its heading.
    void buildGrid(); // the communities, one a row
    QWidget* buildPreview();
    QLayout* buildButtons();
    void choose();
    void showPreview();

    AppContext& ctx_;
    std::vector<CommunityChoice> communities_;
    QTableWidget* grid_;
    QLineEdit* preview_;
};

} // namespace tv
