/*
 * Stands in for the desktop in tests: answers are queued beforehand, each call is recorded, and
 * the records are read back afterwards. Message boxes, file choosers and watched programs each
 * take from the front of their own queue, so answers of one kind must be queued in the order the
 * code under test asks for them, while the order between kinds doesn't matter. The clock moves
 * only when a test sets it.
 */
#include "fakeplatform.h"

#include <QPrinter>
#include <QTimer>

namespace tv {

namespace {

// An empty queue gives a value-initialised T: an empty path for the choosers, a default
// ProgramResult for a watched program.
template <typename T> T takeFront(std::deque<T>& queue)
{
    if (queue.empty())
        return T{};
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

} // namespace

// A fixed start keeps results independent of the day and hour at which the tests run.
FakePlatform::FakePlatform() : now_(QDate(2026, 3, 15), QTime(10, 0)) {}

void FakePlatform::queueAnswer(MessageBox::Button button) { answers_.push_back(button); }

void FakePlatform::queueDirectory(const QString& path) { directories_.push_back(path); }

void FakePlatform::queueOpenFile(const QString& path) { openFiles_.push_back(path); }

void FakePlatform::queueSaveFile(const QString& path) { saveFiles_.push_back(path); }

void FakePlatform::queueProgramResult(const ProgramResult& result) { programResults_.push_back(result); }

void FakePlatform::setDetachedStarts(bool starts) { detachedStarts_ = starts; }

void FakePlatform::setPreviewPdfPath(const QString& path) { previewPdfPath_ = path; }

void FakePlatform::setScreenSize(QSize size) { screenSize_ = size; }

void FakePlatform::setToday(QDate date) { now_.setDate(date); }

void FakePlatform::setNow(const QDateTime& dateTime) { now_ = dateTime; }

const std::vector<MessageBox>& FakePlatform::messages() const { return messages_; }

const MessageBox& FakePlatform::lastMessage() const
{
    // Static because a reference is returned. A reference to a recorded box, by contrast, is good
    // only until messages_ grows or is cleared.
    static const MessageBox none;
    return messages_.empty() ? none : messages_.back();
}

void FakePlatform::clearMessages() { messages_.clear(); }

const std::vector<FakePlatform::FileDialog>& FakePlatform::fileDialogs() const { return fileDialogs_; }

const std::vector<FakePlatform::StartedProgram>& FakePlatform::startedPrograms() const { return startedPrograms_; }

const std::vector<FakePlatform::PrintPreview>& FakePlatform::printPreviews() const { return printPreviews_; }

std::optional<int> FakePlatform::exitCode() const { return exitCode_; }

bool FakePlatform::exited() const { return exitCode_.has_value(); }

MessageBox::Button FakePlatform::message(QWidget*, const MessageBox& box)
{
    // Recorded before the answer is chosen, so messages() holds the box whether its answer was
    // queued or the default.
    messages_.push_back(box);
    if (answers_.empty())
        return box.defaultButton;
    const MessageBox::Button answer = takeFront(answers_);
    // Buttons are bits. If a box offers 1 and 4, its buttons are 5: an answer of 4 gives 5 & 4 = 4
    // and passes, an answer of 2 gives 0 and stops the test.
    if (!(box.buttons & answer))
        qFatal("FakePlatform: queued answer %d is not a button of the box \"%s\" (buttons %d)", answer,
               qUtf8Printable(box.text), box.buttons);
    return answer;
}

QString FakePlatform::chooseDirectory(QWidget*, const QString& prompt, const QString& start)
{
    fileDialogs_.push_back({true, prompt, {}, {}, start});
    return takeFront(directories_);
}

QString FakePlatform::chooseOpenFile(QWidget*, const QString& title, const QString& filter, const QString& acceptLabel,
                                     const QString& start)
{
    fileDialogs_.push_back({false, title, filter, acceptLabel, start});
    return takeFront(openFiles_);
}

QString FakePlatform::chooseSaveFile(QWidget*, const QString& title, const QString& filter, const QString& proposed)
{
    // FileDialog is filled by position: the proposed path lands in `start`, and the sixth value
    // sets `save`.
    fileDialogs_.push_back({false, title, filter, QString(), proposed, true});
    return takeFront(saveFiles_);
}

void FakePlatform::printPreview(QWidget*, const QString& title, const PrintPages& pages)
{
    // The number counts the previews recorded so far, so the first is preview1.pdf and the next
    // preview2.pdf. With a path set by the test, each preview writes to that same file.
    const QString path = !previewPdfPath_.isEmpty()
                             ? previewPdfPath_
                             : previewDir_.filePath(QStringLiteral("preview%1.pdf").arg(printPreviews_.size() + 1));
    {
        // The block destroys the printer before the path is recorded, so it no longer holds the
        // file when a test opens it.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        paintPages(printer, pages);
    }
    printPreviews_.push_back({title, path});
}

bool FakePlatform::startDetached(const QString& program, const QStringList& args, const QString& workDir)
{
    startedPrograms_.push_back({program, args, workDir, true});
    return detachedStarts_;
}

void FakePlatform::startWatched(const QString& program, const QStringList& args, const QString& workDir,
                                std::function<void(const ProgramResult&)> done)
{
    startedPrograms_.push_back({program, args, workDir, false});
    // The result is taken now, not when the timer fires, so results go to programs in the order
    // they were started. `done` runs from the event loop, after startWatched has returned; a test
    // must let the loop turn to see it.
    QTimer::singleShot(0, &timerContext_,
                       [done = std::move(done), result = takeFront(programResults_)] { done(result); });
}

QSize FakePlatform::screenSize() const { return screenSize_; }

void FakePlatform::exitProgram(int code) { exitCode_ = code; }

QDate FakePlatform::today() const { return now_.date(); }

QDateTime FakePlatform::now() const { return now_; }

} // namespace tv
