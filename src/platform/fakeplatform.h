#pragma once
#include "platform.h"

#include <QObject>
#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <vector>

namespace tv {

// A scripted desktop for tests. A test queues the answers to message boxes and dialogs and the
// results of watched programs, sets the screen and the clock, and reads back everything the
// code under test showed or started. Nothing here ever blocks or opens a window.
class FakePlatform : public Platform {
public:
    // One file dialog as it was asked for.
    struct FileDialog {
        bool directory = false; // chooseDirectory (else chooseOpenFile or chooseSaveFile)
        QString title;          // the prompt of a directory chooser
        QString filter;
        QString acceptLabel;
        QString start;     // the proposed path of a save dialog
        bool save = false; // chooseSaveFile
        bool operator==(const FileDialog&) const = default;
    };
    struct StartedProgram {
        QString program;
        QStringList args;
        QString workDir;
        bool detached = false; // startDetached (else startWatched)
        bool operator==(const StartedProgram&) const = default;
    };
    struct PrintPreview {
        QString title;
        QString pdfPath; // the pages as painted, written as PDF
    };

    FakePlatform();

    // The next message box answers `button`; with nothing queued a box answers its default
    // button. A queued answer that is not one of the box's buttons stops the test.
    void queueAnswer(MessageBox::Button button);
    // The next directory chooser / file-open dialog returns `path`; empty means cancelled, as
    // does a dialog with nothing queued.
    void queueDirectory(const QString& path);
    void queueOpenFile(const QString& path);
    // The next file-save dialog returns `path`; empty or nothing queued means cancelled.
    void queueSaveFile(const QString& path);
    // The next watched program ends with `result` (delivered from the event loop); with nothing
    // queued it fails to start.
    void queueProgramResult(const ProgramResult& result);
    // Whether startDetached reports success (default true).
    void setDetachedStarts(bool starts);
    // Where print previews write their PDF; by default a fresh file in a temporary directory
    // for every preview.
    void setPreviewPdfPath(const QString& path);

    void setScreenSize(QSize size);
    // The clock: today and now always agree on the date. setToday keeps the time of day,
    // setNow moves today along.
    void setToday(QDate date);
    void setNow(const QDateTime& dateTime);

    const std::vector<MessageBox>& messages() const;
    // The last box shown, or an empty box when none was (so QTRY_COMPARE can wait for one).
    const MessageBox& lastMessage() const;
    void clearMessages();
    const std::vector<FileDialog>& fileDialogs() const;
    const std::vector<StartedProgram>& startedPrograms() const;
    const std::vector<PrintPreview>& printPreviews() const;
    std::optional<int> exitCode() const;
    bool exited() const;

    MessageBox::Button message(QWidget* parent, const MessageBox& box) override;
    QString chooseDirectory(QWidget* parent, const QString& prompt, const QString& start) override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter, const QString& acceptLabel,
                           const QString& start) override;
    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& proposed) override;
    // Paints every page into a PDF, as printing from the preview would.
    void printPreview(QWidget* parent, const QString& title, const PrintPages& pages) override;
    bool startDetached(const QString& program, const QStringList& args, const QString& workDir) override;
    void startWatched(const QString& program, const QStringList& args, const QString& workDir,
                      std::function<void(const ProgramResult&)> done) override;
    QSize screenSize() const override;
    // Records the code; the process goes on.
    void exitProgram(int code) override;
    QDate today() const override;
    QDateTime now() const override;

private:
    std::deque<MessageBox::Button> answers_;
    std::deque<QString> directories_;
    std::deque<QString> openFiles_;
    std::deque<QString> saveFiles_;
    std::deque<ProgramResult> programResults_;
    bool detachedStarts_ = true;
    QString previewPdfPath_;
    QTemporaryDir previewDir_;
    QSize screenSize_{1024, 768};
    QDateTime now_;
    std::vector<MessageBox> messages_;
    std::vector<FileDialog> fileDialogs_;
    std::vector<StartedProgram> startedPrograms_;
    std::vector<PrintPreview> printPreviews_;
    std::optional<int> exitCode_;
    QObject timerContext_; // pending results die with the fake
};

} // namespace tv
