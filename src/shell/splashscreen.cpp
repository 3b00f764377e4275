/*
 * Builds a frameless window of the picture's size, lays the picture behind three centred texts and
 * places the window in the middle of the primary screen.
 */
#include "splashscreen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace tv {

SplashScreen::SplashScreen(const QString& picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fm"));
    const QPixmap pix(picture);
    // A picture that is missing or unreadable gives a null pixmap; the window then takes 480 x 300
    // and a plain background.
    const QSize size = pix.isNull() ? QSize(480, 300) : pix.size();
    setFixedSize(size);

    // Kept out of the layout and created before the texts, so it fills the window and lies beneath
    // them.
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("fm_picture"));
    background->setGeometry(0, 0, size.width(), size.height());
    if (!pix.isNull())
        background->setPixmap(pix);
    else
        background->setStyleSheet(QStringLiteral("background: #e8eef4;"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 28);
    auto makeText = [&](const QString& objectName, const QString& text, int pointSize, bool bold) {
        auto* l = new QLabel(text, this);
        l->setObjectName(objectName);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setPointSize(pointSize);
        f.setBold(bold);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #1f3a5a; background: transparent;"));
        return l;
    };
    layout->addStretch(3);
    layout->addWidget(makeText(QStringLiteral("fm_welcome"), QStringLiteral("欢迎使用Tarvelo！"), 22, true));
    layout->addStretch(1);
    layout->addWidget(makeText(QStringLiteral("fm_wait"), QStringLiteral("请稍候"), 12, false));
    layout->addWidget(makeText(QStringLiteral("fm_dots"), QStringLiteral("● ● ● ● ● ●"), 12, false));

    // On a 1920 x 1080 screen at the origin the centres are (959, 539) and, for 480 x 300, (239,
    // 149), so the window goes to (720, 390).
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

} // namespace tv
