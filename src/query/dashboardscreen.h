#pragma once
#include "dashboard.h"

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QTabWidget;
class QTableView;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace tv {

struct AppContext;
class ActivationHook;
class TextTableModel;

// The dashboard "统计图表": the working year's collection by community, the arrears by charge
// item and by age, the takings by month and by day, and the twenty households that owe most,
// each as a chart beside its table, for every community or the one chosen; printed on A4
// landscape, and the figures of the chart shown exported. A double-click on a household opens quick payment for it.
// Each time the screen becomes active the bills and payment records are read again.
class DashboardScreen : public QDialog {
    Q_OBJECT
public:
    explicit DashboardScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~DashboardScreen() override;

private:
    static constexpr std::size_t kPanelCount = std::size(dashboard::kPanels);

    QHBoxLayout* choicesAndButtons();
    QTabWidget* panels();
    void onActive();
    void showFigures();
    std::optional<QString> community() const;
    void print();
    void openDebtor(const QModelIndex& index);

    AppContext& ctx_;
    ActivationHook* hook_ = nullptr;
    std::unique_ptr<dashboard::Dashboard> dashboard_;
    dashboard::Figures figures_;
    QComboBox* communities_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::array<QChartView*, kPanelCount> charts_{};
    std::array<TextTableModel*, kPanelCount> sheets_{};
    std::array<QTableView*, kPanelCount> tables_{};
};

} // namespace tv
