#pragma once
#include "datareset.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;

namespace tv {

struct AppContext;
struct ProgramResult;

// The data maintenance screen "数据维护" (modeless): backup and restore through the archiver
// bfhf, and the reset of chosen tables.
class DataMaintenanceScreen : public QDialog {
    Q_OBJECT
public:
    explicit DataMaintenanceScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    void backUp();
    void restore();
    void reset();
    // Runs the archiver behind the busy dialog and hands its end to `done`.
    void runArchiver(const QString& text, const QStringList& args, std::function<void(const ProgramResult&)> done);
    void tell(const QString& text, const QString& title);

    AppContext& ctx_;
    std::array<QCheckBox*, datareset::kItemCount> boxes_{};
};

} // namespace tv
