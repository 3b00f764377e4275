/*
 * Keeps the program's windows repainting during long work, which runs either on a worker thread
 * (runBusy) or in steps on the caller's thread (runBusySteps). Both hold back input through an
 * InputHold and create the BusyDialog hidden, showing it only when kShowAfterMs has passed, so
 * that short work flashes no window. Cancelling sets an atomic flag, which the work or the step
 * loop has to read; nothing is interrupted by force.
 */
#include "busydialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace tv {

BusyDialog::BusyDialog(const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("busyDialog"));
    setWindowTitle(QStringLiteral("请稍候"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 0);
    layout->addWidget(bar_);
}

void BusyDialog::setProgress(int done, int total)
{
    bar_->setRange(0, total);
    bar_->setValue(total > 0 ? done : 0);
}

// The button keeps a reference to `flag`, so the flag must live as long as the button can be
// clicked.
void BusyDialog::offerCancel(std::atomic<bool>& flag)
{
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setAutoDefault(false);
    layout()->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, [this, &flag] {
        flag = true;
        cancel_->setEnabled(false);
    });
}

void BusyDialog::finish()
{
    finished_ = true;
    close();
}

void BusyDialog::keyPressEvent(QKeyEvent* e)
{
    // QDialog answers Esc with reject(), which would take the dialog away while the work still
    // runs.
    if (e->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(e);
}

void BusyDialog::closeEvent(QCloseEvent* e)
{
    if (finished_)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

namespace {

// Holds back what the operator does while the work runs: keys, clicks, the wheel, closing;
// only the buttons of the busy dialog itself still take a click.
class InputHold : public QObject {
public:
    InputHold() { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (auto* button = qobject_cast<QPushButton*>(o); button && qobject_cast<BusyDialog*>(button->window()))
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::Close:
            // True drops the event. Only spontaneous events, those from the window system, are
            // dropped; events the program sends itself still arrive.
            return e->spontaneous();
        default:
            return false;
        }
    }
};

constexpr int kShowAfterMs = 300;
constexpr int kProgressEveryMs = 100;
// How long the steps of runBusySteps run between two turns of the event loop.
constexpr int kEventsEveryMs = 40;

} // namespace

void runBusy(QWidget* parent, const QString& text, const std::function<void()>& work, BusyProgress* progress)
{
    std::exception_ptr failure;
    QThread* worker = QThread::create([&] {
        try {
            work();
        } catch (...) {
            // Written on the worker and read only after wait(), so it needs no lock. An exception
            // leaving the thread function would end the program.
            failure = std::current_exception();
        }
    });
    const InputHold hold;
    BusyDialog busy(text, parent);
    if (progress && progress->cancellable)
        busy.offerCancel(progress->cancelled);
    QEventLoop loop;
    // Connected before start(): the quit is queued to this thread, so work that ends before
    // loop.exec() begins still ends the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &busy, &QWidget::show);
    show.start(kShowAfterMs);
    QTimer tick;
    if (progress) {
        QObject::connect(&tick, &QTimer::timeout, &busy, [&] { busy.setProgress(progress->done, progress->total); });
        tick.start(kProgressEveryMs);
    }
    worker->start();
    loop.exec();
    // finished is emitted shortly before the thread has really ended, and deleting a QThread that
    // still runs is fatal.
    worker->wait();
    delete worker;
    busy.finish();
    if (failure)
        std::rethrow_exception(failure);
}

// Steps of 15 ms let the event loop turn after the third (45 ms), and the dialog appears at the
// turn near 315 ms, the first one past 300. A longer step delays both, since nothing turns inside
// a step.
bool runBusySteps(QWidget* parent, const QString& text, int total, const std::function<void(int)>& step)
{
    const InputHold hold;
    BusyDialog busy(text, parent);
    std::atomic<bool> cancelled = false;
    busy.offerCancel(cancelled);
    QElapsedTimer clock;
    clock.start();
    qint64 turned = 0;
    for (int i = 0; i < total && !cancelled; ++i) {
        step(i);
        if (clock.elapsed() - turned < kEventsEveryMs)
            continue;
        if (!busy.isVisible() && clock.elapsed() >= kShowAfterMs)
            busy.show();
        busy.setProgress(i + 1, total);
        QCoreApplication::processEvents();
        turned = clock.elapsed();
    }
    busy.finish();
    // A cancel taken in the turn after the last step also gives false, although every step has
    // run.
    return !cancelled;
}

} // namespace tv
