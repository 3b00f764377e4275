/*
 * Shows the pages of a PrintPages one at a time and prints them on request. Buttons, page number
 * box and keys go through showPage(), which clamps the number, stores it in page_ and calls
 * refresh(); a change of zoom calls refresh() directly, as does a resize unless the zoom is
 * Actual. refresh() chooses a width in pixels, has render() paint the page into image_ and puts
 * that into view_. Printing doesn't use these images: print() hands pages_ itself to
 * printWithProgress.
 */
#include "pagepreview.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tv {

namespace {

// The values are the indexes of the entries added to zoom_, so both must keep the same order.
enum Zoom { WholePage, PageWidth, Actual };

QPushButton* button(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default: Enter in the page number box would otherwise
    // press one of them.
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
}

} // namespace

PagePreview::PagePreview(PrintPages pages, QWidget* parent) : QDialog(parent), pages_(std::move(pages))
{
    setObjectName(QStringLiteral("pagePreview"));
    // std::clamp in showPage() needs an upper bound of at least 1.
    pages_.count = std::max(1, pages_.count);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    QPushButton* print = button(this, bar, "print", QStringLiteral("打印"));
    bar->addSpacing(20);
    QPushButton* first = button(this, bar, "firstPage", QStringLiteral("首页"));
    QPushButton* previous = button(this, bar, "previousPage", QStringLiteral("上一页"));
    number_ = new QSpinBox(this);
    number_->setObjectName(QStringLiteral("pageNumber"));
    number_->setRange(1, pages_.count);
    // Without this, typing 12 would show page 1 first and then page 12.
    number_->setKeyboardTracking(false);
    bar->addWidget(number_);
    count_ = new QLabel(QStringLiteral("共%1页").arg(pages_.count), this);
    count_->setObjectName(QStringLiteral("pageCount"));
    bar->addWidget(count_);
    QPushButton* next = button(this, bar, "nextPage", QStringLiteral("下一页"));
    QPushButton* last = button(this, bar, "lastPage", QStringLiteral("末页"));
    bar->addSpacing(20);
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("zoom"));
    zoom_->addItems({QStringLiteral("整页"), QStringLiteral("适合宽度"), QStringLiteral("实际大小")});
    bar->addWidget(zoom_);
    bar->addStretch(1);
    QPushButton* close = button(this, bar, "close", QStringLiteral("关闭"));

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageArea"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new QLabel(scroll_);
    view_->setObjectName(QStringLiteral("pageView"));
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);

    connect(print, &QPushButton::clicked, this, &PagePreview::print);
    connect(first, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(previous, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(pages_.count); });
    connect(number_, &QSpinBox::valueChanged, this, [this](int n) { showPage(n); });
    // Connected after addItems(), which moves the index from -1 to 0 and would call refresh()
    // before scroll_ and view_ exist.
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 700);
    refresh();
}

// Takes the height from the sheet's proportions. For a sheet of 595 by 842 points and a width of
// 1190, dots is 2, the image is 1684 pixels high, and its resolution is 2 * 72 / 0.0254, rounded
// to 5669 dots per metre (144 per inch).
QImage PagePreview::render(const PrintPages& pages, int page, int width)
{
    const QRectF sheet = pages.layout.fullRectPoints();
    const double dots = width / sheet.width(); // pixels per point
    QImage image(QSize(width, int(std::lround(sheet.height() * dots))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const int perMetre = int(std::lround(dots * 72 / 0.0254));
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF inside = pages.layout.paintRectPoints();
    // Moves the origin to the corner of the printable area, so pages are painted in points from
    // there. The shift is in pixels and must come before scale(): a margin of 36 points at 2 dots
    // is 72 pixels, which a scale set earlier would double.
    painter.translate(inside.left() * dots, inside.top() * dots);
    painter.scale(dots, dots);
    pages.paint(painter, page);
    return image;
}

void PagePreview::showPage(int page)
{
    page = std::clamp(page, 1, pages_.count);
    // At either end, going further clamps to the page already shown and stops here without
    // painting it again.
    if (page == page_ && !image_.isNull())
        return;
    page_ = page;
    refresh();
}

void PagePreview::refresh()
{
    const QRectF sheet = pages_.layout.fullRectPoints();
    const QSize room = scroll_->viewport()->size() - QSize(16, 16);
    double width = 0;
    switch (zoom_->currentIndex()) {
    case WholePage:
        // The narrower of two fits: in a room of 800 by 421, a sheet of 595 by 842 may be 800 wide
        // by width but only 297.5 by height, so 297.5 is taken.
        width = std::min(double(room.width()), room.height() * sheet.width() / sheet.height());
        break;
    case PageWidth:
        // Leaves space for the vertical scroll bar, which would otherwise cover part of the width
        // and bring up a horizontal one.
        width = room.width() - scroll_->verticalScrollBar()->sizeHint().width();
        break;
    default:
        // 595 points at 96 logical dots per inch come to about 793 pixels.
        width = sheet.width() * logicalDpiX() / 72.0;
        break;
    }
    const qreal ratio = devicePixelRatioF();
    // Painted in device pixels and then marked with the ratio, so it stays sharp on scaled
    // displays. The minimum of 50 covers a window so small that the computed width is zero or
    // negative.
    image_ = render(pages_, page_, std::max(50, int(width * ratio)));
    image_.setDevicePixelRatio(ratio);
    view_->setPixmap(QPixmap::fromImage(image_));
    view_->resize(view_->pixmap().deviceIndependentSize().toSize());
    // Setting the number would otherwise signal valueChanged and re-enter showPage().
    const QSignalBlocker quiet(number_);
    number_->setValue(page_);
}

void PagePreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        showPage(page_ + 1);
        break;
    case Qt::Key_PageUp:
        showPage(page_ - 1);
        break;
    case Qt::Key_Home:
        showPage(1);
        break;
    case Qt::Key_End:
        showPage(pages_.count);
        break;
    default:
        // Esc goes on to QDialog, which closes the preview.
        QDialog::keyPressEvent(e);
    }
}

void PagePreview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The scroll area takes its new size only when the layout runs after this event: the page
    // is fitted to the room it then has.
    QTimer::singleShot(0, this, [this] {
        // Actual size doesn't depend on the window, so it needs no new image.
        if (zoom_->currentIndex() != Actual)
            refresh();
    });
}

void PagePreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pages_.layout);
    // From 0 to 0 is Qt's way of saying the whole document.
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pages_.count);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only a finished print closes the preview; after a cancel or a failure it stays open for
    // another try.
    switch (printWithProgress(this, printer, pages_)) {
    case Printed::Done:
        accept();
        break;
    case Printed::Cancelled:
        break;
    case Printed::Failed:
        QMessageBox::critical(
            this, QStringLiteral("出错了"),
            printer.outputFormat() == QPrinter::PdfFormat
                ? QStringLiteral("不能写入文件 %1。").arg(QDir::toNativeSeparators(printer.outputFileName()))
                : QStringLiteral("打印失败,请检查打印机。"));
        break;
    }
}

} // namespace tv
