#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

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

// Decodes values that repeat from row to row (a state, a month cell) once each: the first few
// distinct values are kept, any after them decoded every time.
class RepeatedText {
public:
    QString decode(QByteArrayView bytes);

private:
    static constexpr std::size_t kKept = 16;
    std::vector<std::pair<QByteArray, QString>> seen_;
};

} // namespace gbk
} // namespace tv
