/*
 * Carries out the platform interface with Qt: message boxes, file dialogs, the print preview,
 * external programs, the screen and the clock. Message boxes are driven by one table that ties the
 * program's button flags to Qt's buttons and their Chinese captions, used both to build a box and
 * to read its answer. The dialogs run modally and return an empty string when cancelled, while a
 * watched program reports back later through a callback from the event loop. Installing Qt's
 * translations is a separate step on the application object.
 */
#include "qtplatform.h"
#include "pagepreview.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTranslator>
#include <array>
#include <cstdlib>

namespace tv {

namespace {

struct ButtonInfo {
    MessageBox::Button button;
    QMessageBox::StandardButton standard;
    const char* text;
};

// A button flag missing here would neither be shown by `message` nor be recognised as an answer.
constexpr std::array<ButtonInfo, 4> kButtons{{
    {MessageBox::Ok, QMessageBox::Ok, "确定"},
    {MessageBox::Cancel, QMessageBox::Cancel, "取消"},
    {MessageBox::Yes, QMessageBox::Yes, "是"},
    {MessageBox::No, QMessageBox::No, "否"},
}};

QMessageBox::Icon qtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::None:
        return QMessageBox::NoIcon;
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    case MessageBox::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBox::Icon::Critical:
        return QMessageBox::Critical;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the enum; the switch has no default, so that a compiler can
    // warn when a new icon is not handled.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardOf(MessageBox::Button button)
{
    for (const auto& info : kButtons)
        if (info.button == button)
            return info.standard;
    return QMessageBox::NoButton;
}

// What Esc and the close box answer: Cancel, else No, else OK, else the default button.
MessageBox::Button escapeAnswer(int buttons, MessageBox::Button defaultButton)
{
    for (auto b : {MessageBox::Cancel, MessageBox::No, MessageBox::Ok})
        if (buttons & b)
            return b;
    return defaultButton;
}

// A message box centred on its parent, as Qt places it, or in the middle of the screen while the
// parent's window is not shown yet (its place is not set then: the box would open in a corner).
class PlacedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class goes first, as it does its own placing while being shown; the move below
        // then has the last word.
        QMessageBox::showEvent(event);
        const QWidget* owner = parentWidget();
        if (!owner || owner->window()->isVisible())
            return;
        const QScreen* s = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        if (!s)
            return;
        const QRect free = s->availableGeometry();
        // Centred by the frame, title bar included: a box 400 wide on a free area 1920 wide
        // starting at 0 goes to x = 760.
        move(free.x() + (free.width() - frameGeometry().width()) / 2,
             free.y() + (free.height() - frameGeometry().height()) / 2);
    }
};

// The folder a dialog opens in: an empty or vanished one gives way to the home directory.
QString existingOrHome(const QString& dir) { return !dir.isEmpty() && QDir(dir).exists() ? dir : QDir::homePath(); }

} // namespace

bool installQtChinese(QCoreApplication& app)
{
    // Owned by the application, since installing a translator does not take ownership and it has
    // to live as long as its texts are used.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

MessageBox::Button QtPlatform::message(QWidget* parent, const MessageBox& box)
{
    // No buttons at all means OK, so that the box can be answered and the loops below find a
    // button.
    const int buttons = box.buttons ? box.buttons : MessageBox::Ok;
    PlacedMessageBox mb(parent);
    mb.setWindowTitle(box.title);
    // Plain text, so that a name or message containing `<` or `&` is shown as it is and not taken
    // for rich text.
    mb.setTextFormat(Qt::PlainText);
    mb.setText(box.text);
    mb.setIcon(qtIcon(box.icon));
    // The captions are set by hand, so the box is in Chinese even where Qt's own translations are
    // not installed.
    for (const auto& info : kButtons)
        if (buttons & info.button)
            mb.addButton(info.standard)->setText(QString::fromUtf8(info.text));
    // A default that is not among the buttons is passed over: a Yes/No box left with the default
    // OK gets no explicit default.
    if (buttons & box.defaultButton)
        mb.setDefaultButton(standardOf(box.defaultButton));
    const MessageBox::Button escape = escapeAnswer(buttons, box.defaultButton);
    mb.setEscapeButton(standardOf(escape));
    mb.exec();
    // The answer is found by comparing the clicked button with the box's own button for each table
    // row; for a button the box lacks, `button` gives null and cannot match.
    if (const QAbstractButton* clicked = mb.clickedButton())
        for (const auto& info : kButtons)
            if (clicked == mb.button(info.standard))
                return info.button;
    return escape; // the event loop was told to quit while the box was open
}

QString QtPlatform::chooseDirectory(QWidget* parent, const QString& prompt, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, prompt, existingOrHome(start));
}

QString QtPlatform::chooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& acceptLabel, const QString& start)
{
    QFileDialog dialog(parent, title, existingOrHome(start), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // `value(0)` gives an empty string rather than failing if the list is empty.
    return dialog.selectedFiles().value(0);
}

QString QtPlatform::chooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& proposed)
{
    // The proposed path serves three times: its folder is where the dialog opens, its file name is
    // filled in, and its suffix completes a typed name that has none. With `list.xlsx` proposed,
    // typing `march` gives `march.xlsx`.
    const QFileInfo info(proposed);
    QFileDialog dialog(parent, title, existingOrHome(info.path()), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(info.fileName());
    dialog.setDefaultSuffix(info.suffix());
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void QtPlatform::printPreview(QWidget* parent, const QString& title, const PrintPages& pages)
{
    PagePreview dialog(pages, parent);
    dialog.setWindowTitle(title);
    // The whole screen, also where no window manager maximises.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

bool QtPlatform::startDetached(const QString& program, const QStringList& args, const QString& workDir)
{
    return QProcess::startDetached(program, args, workDir);
}

void QtPlatform::startWatched(const QString& program, const QStringList& args, const QString& workDir,
                              std::function<void(const ProgramResult&)> done)
{
    // Without a parent: the process object outlives this call and deletes itself in whichever
    // handler reports the end.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(args);
    process->setWorkingDirectory(workDir);
    // Standard output is discarded, while standard error stays buffered in the process object
    // until the end, when it becomes `errorOutput`.
    process->setStandardOutputFile(QProcess::nullDevice());
    // Both handlers are connected before `start`, so that a failure reported during the start is
    // not missed. A process that fails to start does not emit `finished`, so `done` is called from
    // one handler or the other.
    QObject::connect(process, &QProcess::finished, process, [process, done](int exitCode, QProcess::ExitStatus status) {
        // After a crash the exit code means nothing, so -1 is reported with `started` still true.
        done(
            {true, status == QProcess::NormalExit ? exitCode : -1, QString::fromUtf8(process->readAllStandardError())});
        // Deleted later, because the object is still emitting the signal being handled here.
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a read error still ends in finished()
        done({false, -1, process->errorString()});
        process->deleteLater();
    });
    process->start();
}

QSize QtPlatform::screenSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the size returned is invalid (-1 by -1), not zero.
    return screen ? screen->geometry().size() : QSize();
}

void QtPlatform::exitProgram(int code)
{
    // `exit` only ends loops that are already running; called before `exec` it would have no
    // effect and the program would go on.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(code);
    else
        std::exit(code);
}

QDate QtPlatform::today() const { return QDate::currentDate(); }

QDateTime QtPlatform::now() const { return QDateTime::currentDateTime(); }

} // namespace tv
