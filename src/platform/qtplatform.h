#pragma once
#include "platform.h"

namespace tv {

// The desktop as it really is: Qt message boxes and file dialogs, the print preview dialog,
// QProcess, the primary screen and the system clock.
class QtPlatform : public Platform {
public:
    MessageBox::Button message(QWidget* parent, const MessageBox& box) override;
    QString chooseDirectory(QWidget* parent, const QString& prompt, const QString& start) override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& acceptLabel, const QString& start) override;
    void printPreview(QWidget* parent, const QString& title, const std::function<void(QPrinter&)>& setup,
                      const std::function<void(QPrinter&)>& paint) override;
    bool startDetached(const QString& program, const QStringList& args, const QString& workDir) override;
    void startWatched(const QString& program, const QStringList& args, const QString& workDir,
                      std::function<void(const ProgramResult&)> done) override;
    QSize screenSize() const override;
    // Leaves the event loop with `code` (QCoreApplication::exec returns it, so everything on
    // the stack unwinds). Called while no event loop runs, it ends the process with std::exit.
    void exitProgram(int code) override;
    QDate today() const override;
    QDateTime now() const override;
};

} // namespace tv
