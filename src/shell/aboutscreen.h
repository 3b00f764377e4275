#pragma once
#include <QDialog>

namespace tv {
struct AppContext;

// The about screen gybrj: no title bar, centred, always on top; the picture img/gybrj.jpg,
// "Tarvelo！", and the text "确定" that acts as a button (pointing-hand cursor) and closes it.
class AboutScreen : public QDialog {
    Q_OBJECT
public:
    explicit AboutScreen(AppContext& ctx, QWidget* parent = nullptr);
};

} // namespace tv
