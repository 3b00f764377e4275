/*
 * Builds a small dialog with one wrapped sentence and one button, whose click ends the dialog as
 * accepted; the Qt parent-child tree owns the widgets.
 */
#include "placeholder.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

Placeholder::Placeholder(const QString& name, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    // Both values go in through one arg() call, so a caption that itself contains "%2" is not
    // filled in again.
    auto* text = new QLabel(QStringLiteral("“%1”（%2）窗口尚未建成，将在后续版本中提供。").arg(caption, name), this);
    text->setObjectName(QStringLiteral("placeholder_text"));
    text->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("placeholder_ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(text);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

} // namespace tv
