#pragma once
#include <QDialog>

#include <atomic>
#include <functional>

class QProgressBar;
class QPushButton;

namespace tv {

// "Please wait" while long work runs: application-modal, so no other window takes input (and no
// other screen writes a table) meanwhile; no close box, and neither Esc nor the window system
// closes it before finish(); the event loop keeps running, so every window keeps repainting.
class BusyDialog : public QDialog {
    Q_OBJECT
public:
    BusyDialog(const QString& text, QWidget* parent);

    // Steps done out of total (a moving bar while total is 0).
    void setProgress(int done, int total);
    // Adds "取消", which sets `flag` (and is then disabled).
    void offerCancel(std::atomic<bool>& flag);
    // Closes it; only this does.
    void finish();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool finished_ = false;
};

// How far work on another thread has come, for the dialog to show. Work that can stop halfway
// sets `cancellable`: the dialog then offers "取消", which sets `cancelled` for the work to see.
struct BusyProgress {
    std::atomic<int> done{0}, total{0};
    bool cancellable = false;
    std::atomic<bool> cancelled{false};
};

// Runs `work` on a worker thread and returns when it has ended, rethrowing what it threw. The
// screen waits meanwhile with its windows repainting: every input and close request of the
// program is held back (but "取消" of the dialog), and once the work has taken longer than a moment a BusyDialog with
// `text` (and the progress, when given) is shown. The work must not touch a widget; the
// caller's thread touches no table until this returns.
void runBusy(QWidget* parent, const QString& text, const std::function<void()>& work, BusyProgress* progress = nullptr);

// Runs step(0) … step(total - 1) on the caller's thread (work that must stay there, such as
// painting text), the event loop turning between them: input is held back as by runBusy, and
// once the steps have taken longer than a moment a BusyDialog with `text` shows how many are
// done and offers "取消". Returns false when the operator cancelled: no step runs after that.
bool runBusySteps(QWidget* parent, const QString& text, int total, const std::function<void(int)>& step);

} // namespace tv
