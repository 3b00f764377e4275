/*
 * Builds a frameless dialog whose size follows its picture: the picture is loaded first, the
 * window is fixed to it, and the texts and the button are laid over it. Only the button is
 * connected here, and it ends the dialog with accept. All the work happens in the constructor, so
 * nothing has to be called afterwards but showing the dialog.
 */
#include "aboutscreen.h"
#include "version.h"

#include "session/appcontext.h"
#include "ui/formwidgets.h"

#include "store/database.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tv {

AboutScreen::AboutScreen(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("gybrj"));
    setModal(true);
    const QPixmap pix(ctx.db.programPath(QStringLiteral("img/gybrj.jpg")));
    // A picture that cannot be loaded leaves a null pixmap of size 0 x 0, so the window falls back
    // to 400 x 260 and the label to a plain background.
    const QSize size = pix.isNull() ? QSize(400, 260) : pix.size();
    setFixedSize(size);

    // Created before the other children, so it lies beneath them, and placed by geometry rather
    // than by the layout, which would otherwise give it a row of its own instead of letting the
    // texts overlap it.
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("gybrj_picture"));
    picture->setGeometry(0, 0, size.width(), size.height());
    if (!pix.isNull())
        picture->setPixmap(pix);
    else
        picture->setStyleSheet(QStringLiteral("background: #e8eef4;"));

    auto* title = new QLabel(QStringLiteral("Tarvelo！"), this);
    title->setObjectName(QStringLiteral("gybrj_title"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(26);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: #1f3a5a; background: transparent;"));

    auto* version = new QLabel(QStringLiteral("版本 %1    编译日期 %2").arg(programVersion(), buildDate()), this);
    version->setObjectName(QStringLiteral("gybrj_version"));
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: #1f3a5a; background: transparent;"));

    // A text that acts as a button: no frame, the pointing hand over it.
    auto* ok = button("gybrj_ok", QStringLiteral("确定"), this);
    ok->setFlat(true);
    ok->setCursor(Qt::PointingHandCursor);
    QFont okFont = ok->font();
    okFont.setPointSize(13);
    okFont.setBold(true);
    ok->setFont(okFont);
    ok->setStyleSheet(
        QStringLiteral("QPushButton { color: #1f3a5a; background: transparent; border: none; padding: 4px 18px; }"
                       "QPushButton:hover { color: #c0392b; }"
                       "QPushButton:focus { outline: none; }"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 36);
    // The two stretches share the spare height 3 to 2: of 100 spare pixels, 60 go above the title
    // and 40 between the version and the button.
    layout->addStretch(3);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addStretch(2);
    layout->addWidget(ok, 0, Qt::AlignCenter);

    // The size is already fixed, so rect() is final here. On a 1920 x 1080 screen at the origin a
    // 400 x 260 window goes to (959, 539) - (199, 129) = (760, 410).
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

} // namespace tv
