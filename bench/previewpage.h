#pragma once
// The print benchmarks' page: what the print preview shows first.
#include "reports/pagedlayout.h"

#include <QImage>

namespace tv::bench {

// Painting text needs a GUI application; the benchmarks' main makes none. Makes one (offscreen
// unless told otherwise) the first time.
void ensureGuiApp();

// The first page of a layout painted into an image of the page at 150 dpi, as the preview
// shows it.
QImage firstPage(const reports::PagedLayout& layout);

} // namespace tv::bench
