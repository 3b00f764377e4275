#pragma once
#include <QDialog>

namespace tv {

// Stands in for a screen that is not built yet: its caption, and a line saying so.
class Placeholder : public QDialog {
    Q_OBJECT
public:
    Placeholder(const QString& name, const QString& caption, QWidget* parent = nullptr);
};

} // namespace tv
