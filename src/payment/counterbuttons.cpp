#include "counterbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

QHBoxLayout* addCounterButtons(QDialog* screen, QVBoxLayout* layout, const QString& action, const QString& close,
                       std::function<void()> onAction)
{
    auto* act = new QPushButton(action, screen);
    act->setObjectName(QStringLiteral("action"));
    act->setAutoDefault(false);
    act->setMinimumWidth(100);
    auto* shut = new QPushButton(close, screen);
    shut->setObjectName(QStringLiteral("close"));
    shut->setAutoDefault(false);
    shut->setMinimumWidth(100);
    QObject::connect(act, &QPushButton::clicked, screen, std::move(onAction));
    QObject::connect(shut, &QPushButton::clicked, screen, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(act);
    row->addSpacing(30);
    row->addWidget(shut);
    row->addStretch(1);
    layout->addLayout(row);
    return row;
}

} // namespace tv
