#pragma once
#include "printpages.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace tv {

// The print preview: one page at a time, painted when it is shown (so a print of any length
// opens at once and holds one page image), the buttons to turn the pages, a page number box, the
// zoom, and "打印", which prints every page (or the range chosen in the print dialog) behind the
// busy dialog.
class PagePreview : public QDialog {
    Q_OBJECT
public:
    PagePreview(PrintPages pages, QWidget* parent);

    int page() const { return page_; }
    void showPage(int page);
    // The page as shown now.
    const QImage& shownImage() const { return image_; }

    // A page painted into an image `width` pixels across (the whole sheet, margins included).
    static QImage render(const PrintPages& pages, int page, int width);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void print();
    void refresh();

    PrintPages pages_;
    int page_ = 1;
    QImage image_;
    QSpinBox* number_ = nullptr;
    QLabel* count_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* view_ = nullptr;
};

} // namespace tv
