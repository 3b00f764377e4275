#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tv {

// Text in the tables is GBK (code page 936). Reading uses a GB18030 decoder, a superset, so
// every byte sequence an older installation wrote comes back; writing produces GBK only.
namespace gbk {

// The stored bytes of `text`, or nothing when it holds a character GBK cannot store.
std::optional<QByteArray> encode(const QString& text);
// Decodes stored bytes. A character cut short at the very end (a value cut by an older program)
// decodes as U+FFFD rather than vanishing.
QString decode(QByteArrayView bytes);
// The first character of `text` that GBK cannot store, or an empty string.
QString firstUnstorable(const QString& text);
// Number of bytes `text` takes when stored (only meaningful when encode() succeeds).
qsizetype byteLength(const QString& text);

} // namespace gbk
} // namespace tv
