#pragma once
#include "printpages.h"

#include <QDate>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QPrinter;

namespace tv {

// What a message box looks like: the text, the title, the icon, the buttons and the default.
struct MessageBox {
    enum class Icon { None, Information, Warning /* exclamation */, Critical, Question };
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };

    QString text{};
    QString title{};
    Icon icon = Icon::None;
    int buttons = Ok;
    Button defaultButton = Ok;

    bool operator==(const MessageBox&) const = default;
};

// The result of a watched external program.
struct ProgramResult {
    bool started = false;
    int exitCode = -1;
    QString errorOutput;
};

// The one seam between the program and the desktop. Screens and logic reach message boxes,
// dialogs, external programs, the screen and the clock only through this interface, so tests
// can answer every box and set the date.
class Platform {
public:
    virtual ~Platform() = default;

    // Shows a modal message box; returns the button pressed.
    virtual MessageBox::Button message(QWidget* parent, const MessageBox& box) = 0;
    // Convenience: a plain box with OK and no icon.
    MessageBox::Button inform(QWidget* parent, const QString& text, const QString& title = {},
                              MessageBox::Icon icon = MessageBox::Icon::None)
    {
        return message(parent, MessageBox{text, title, icon});
    }

    // Directory chooser; empty when cancelled.
    virtual QString chooseDirectory(QWidget* parent, const QString& prompt, const QString& start) = 0;
    // File-open dialog; empty when cancelled. `filter` like "备份文件 (*.b)".
    virtual QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& acceptLabel, const QString& start) = 0;
    // File-save dialog proposing `proposed` (a path); empty when cancelled. `filter` like
    // "Excel 工作簿 (*.xlsx)"; the path returned ends in the filter's suffix.
    virtual QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& proposed) = 0;

    // Shows a print preview of the pages and lets the operator print them; modal. Pages are
    // painted as they are shown or printed, always on the pages' own paper, whatever the print
    // dialog chose.
    virtual void printPreview(QWidget* parent, const QString& title, const PrintPages& pages) = 0;

    // Starts a program by absolute path, never through a shell. Detached: returns whether it
    // started.
    virtual bool startDetached(const QString& program, const QStringList& args, const QString& workDir) = 0;
    // Starts a program and reports its end through `done` without blocking the event loop.
    virtual void startWatched(const QString& program, const QStringList& args, const QString& workDir,
                              std::function<void(const ProgramResult&)> done) = 0;

    virtual QSize screenSize() const = 0;
    // Ends the program (after the caller has put everything in order).
    virtual void exitProgram(int code) = 0;

    virtual QDate today() const = 0;
    virtual QDateTime now() const = 0;
};

} // namespace tv
