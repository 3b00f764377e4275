#pragma once
#include "platform.h"

class QCoreApplication;

namespace tv {

// Installs Qt's own Chinese texts (file dialogs, the print preview, the print dialog) from Qt's
// translations path (Debian's qt6-translations-l10n); false when they are not installed, and
// Qt's dialogs then speak English.
bool installQtChinese(QCoreApplication& app);

// The desktop as it really is: Qt message boxes and file dialogs, the print preview dialog,
// QProcess, the primary screen and the system clock.
class QtPlatform : public Platform {
public:
    MessageBox::Button message(QWidget* parent, const MessageBox& box) override;
    QString chooseDirectory(QWidget* parent, const QString& prompt, const QString& start) override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter, const QString& acceptLabel,
                           const QString& start) override;
    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& proposed) override;
    void printPreview(QWidget* parent, const QString& title, const PrintPages& pages) override;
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
