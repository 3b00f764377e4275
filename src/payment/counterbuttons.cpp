/*
 * Lays out a centred row of buttons under a counter screen, one for each given action and a last
 * one that rejects the dialog. The buttons are made so that Enter does not press them.
 */
#include "counterbuttons.h"

#include "ui/formwidgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

namespace {

QPushButton* counterButton(QDialog* screen, const char* name, const QString& caption)
{
    QPushButton* b = button(name, caption, screen, EnterPresses::No);
    b->setMinimumWidth(100);
    return b;
}

} // namespace

void addCounterButtons(QDialog* screen, QVBoxLayout* layout, const std::vector<CounterButton>& actions,
                       const QString& close)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const CounterButton& a : actions) {
        QPushButton* b = counterButton(screen, a.name, a.caption);
        // The connection keeps its own copy of onClick, so `actions` may be a temporary list; with
        // `screen` as context it ends with the dialog.
        QObject::connect(b, &QPushButton::clicked, screen, a.onClick);
        row->addWidget(b);
        row->addSpacing(30);
    }
    QPushButton* shut = counterButton(screen, "close", close);
    QObject::connect(shut, &QPushButton::clicked, screen, &QDialog::reject);
    row->addWidget(shut);
    row->addStretch(1);
    layout->addLayout(row);
}

} // namespace tv
