#pragma once
#include <QMainWindow>
#include <QPixmap>

namespace tv {

// The main window: maximised, titled once at start-up with the day's date, a background
// picture, and a close box that does nothing (the program is left through 退出系统).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    void setBackground(const QString& picture);
    const QString& backgroundPath() const { return backgroundPath_; }

    // "  Tarvelo ver 1.0       今天是：2026.12.22  星期二"
    static QString titleFor(const QDate& today);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QString backgroundPath_;
};

} // namespace tv
