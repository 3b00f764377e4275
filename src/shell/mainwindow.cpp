/*
 * Provides the main window's frame: a central widget that paints the background picture, the title
 * text, and a status label for community and operator. setBackground() and showLogin() may be
 * called repeatedly; each replaces what was shown before.
 */
#include "mainwindow.h"

#include "session/loginstate.h"

#include "store/dates.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>

namespace tv {

namespace {

// Paints the background picture scaled to cover the whole area.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("backdrop")); }
    void setPicture(const QPixmap& p)
    {
        picture_ = p;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Without a picture, or with a file that could not be loaded, the area gets the plain
        // window colour.
        if (picture_.isNull()) {
            p.fillRect(rect(), palette().window());
            return;
        }
        // The larger of the two scale factors is used and the overhang is cut off evenly. A
        // 1000x500 picture in an 800x600 area becomes 1200x600 and is drawn from x = -200, y = 0.
        const QPixmap scaled = picture_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    }

private:
    QPixmap picture_;
};

} // namespace

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("mainWindow"));
    setCentralWidget(new Backdrop(this));
}

QString MainWindow::titleFor(const QDate& today)
{
    return QStringLiteral("  Tarvelo ver 1.0       今天是：") + dottedDate(today) + QStringLiteral("  ") +
           weekdayName(today);
}

void MainWindow::setBackground(const QString& picture)
{
    backgroundPath_ = picture;
    // The cast relies on the constructor having set a Backdrop as central widget; putting another
    // widget there would break it.
    static_cast<Backdrop*>(centralWidget())->setPicture(picture.isEmpty() ? QPixmap() : QPixmap(picture));
}

void MainWindow::showLogin(const LoginState& login)
{
    // The label is made on the first call and only gets a new text afterwards, so the status bar
    // never holds two.
    if (!login_) {
        login_ = new QLabel(this);
        login_->setObjectName(QStringLiteral("loginStatus"));
        login_->setContentsMargins(0, 0, 8, 0);
        statusBar()->addPermanentWidget(login_);
    }
    login_->setText(QStringLiteral("当前小区：") + login.xqh + login.xqm.trimmed() + QStringLiteral("    操作员：") +
                    login.gly);
}

// Refuses every close event, so a call of close() has no effect either; leaving the program must
// go another way.
void MainWindow::closeEvent(QCloseEvent* e) { e->ignore(); }

} // namespace tv
