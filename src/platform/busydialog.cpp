#include "busydialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tv {

BusyDialog::BusyDialog(const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("busyDialog"));
    setWindowTitle(QStringLiteral("请稍候"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);   // moving while the archiver works
    layout->addWidget(bar);
}

void BusyDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(e);
}

} // namespace tv
