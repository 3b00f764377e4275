#pragma once
#include <QDialog>

namespace tv {

// "Please wait" while the archiver runs: application-modal, so no other window takes input (and
// no other screen writes a table) meanwhile; no close box; the event loop keeps running, so
// every window keeps repainting.
class BusyDialog : public QDialog {
    Q_OBJECT
public:
    BusyDialog(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;   // Esc does not close it
};

} // namespace tv
