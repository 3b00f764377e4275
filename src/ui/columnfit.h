#pragma once
#include <vector>

class QTableView;

namespace tv {

// Sizes every column of `list` to its header and to the widest value its field can hold,
// `fieldBytes[c]` bytes of stored text (0: the header alone), measured with the glyphs of the
// list's own fonts: digits or Chinese characters, whichever is wider. A column is never wider
// than a cap of sixteen Chinese characters; a cell that still does not fit shows its whole text
// as its tooltip (as does every cell of the list).
void fitColumns(QTableView* list, const std::vector<int>& fieldBytes);

// The width the view has beyond its columns goes to `column` (the one the clerk reads), which
// never becomes narrower than fitColumns made it; the other columns keep their widths.
void giveSpareWidthTo(QTableView* list, int column);

// The width fitColumns gives a column of `bytes` bytes with the header of `column`.
int fittedColumnWidth(const QTableView* list, int column, int bytes);

} // namespace tv
