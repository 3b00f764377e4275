/*
 * Runs one modal dialog and hands back the text typed into it once the caller's check lets it
 * through. The click handlers capture local variables by reference, which works because exec()
 * returns only after the dialog has closed.
 */
#include "reasondialog.h"

#include "platform/platform.h"
#include "ui/formwidgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

std::optional<QString> askReason(Platform& platform, QWidget* parent, const QString& title, const QString& prompt,
                                 const ReasonCheck& check)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("reasonDialog"));
    dialog.setWindowTitle(title);
    auto* caption = new QLabel(prompt, &dialog);
    caption->setWordWrap(true);
    auto* box = new QLineEdit(&dialog);
    box->setObjectName(QStringLiteral("reason"));
    // Wide enough for thirty Chinese characters, measured in the box's own font.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(30, QChar(0x4E00))));
    QPushButton* ok = button("ok", QStringLiteral("确定"), &dialog);
    QPushButton* cancel = button("cancel", QStringLiteral("取消"), &dialog);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(caption);
    layout->addWidget(box);
    layout->addLayout(buttons);

    QString accepted;
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        // The check gets the text as typed, outer blanks included; trimming comes after it has
        // passed.
        if (const auto why = check(box->text())) {
            platform.message(&dialog, MessageBox{*why});
            box->setFocus();
            return;
        }
        accepted = box->text().trimmed();
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    box->setFocus();
    // Escape and closing the window end here too, as a rejected dialog.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return accepted;
}

} // namespace tv
