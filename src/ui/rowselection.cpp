#include "rowselection.h"

#include "store/textcodec.h"

#include <algorithm>
#include <cstring>

namespace tv {

namespace {

QByteArray digitsOf(QByteArrayView bytes)
{
    QByteArray out;
    for (char c : bytes)
        if (c >= '0' && c <= '9')
            out.append(c);
    return out;
}

// One is a beginning of the other. On whole GBK texts this is the same as agreeing character
// for character over the shorter length: both decode from the first byte, so a byte prefix
// that is itself a whole text ends on a character boundary.
bool agree(QByteArrayView stored, QByteArrayView typed)
{
    const qsizetype n = std::min(stored.size(), typed.size());
    return stored.first(n) == typed.first(n);
}

} // namespace

TextCondition::TextCondition(int field, const QString& typed, Compare compare) : field_(field), compare_(compare)
{
    QString t = typed.trimmed();
    active_ = !t.isEmpty();
    if (compare_ == Compare::Digits) {
        typed_ = digitsOf(t.toLatin1());
        return;
    }
    const QString unstorable = gbk::firstUnstorable(t);
    if (!unstorable.isEmpty()) {
        t.truncate(t.indexOf(unstorable));
        storedMustBeShorter_ = true;
    }
    typed_ = gbk::encode(t).value_or(QByteArray());
}

bool TextCondition::matches(const RecordView& r) const
{
    if (!active_)
        return true;
    if (compare_ == Compare::Digits)
        return agree(digitsOf(r.key(field_)), typed_);
    const QByteArrayView stored = r.key(field_);
    if (storedMustBeShorter_ && stored.size() > typed_.size())
        return false;
    return agree(stored, typed_);
}

bool allMatch(const std::vector<TextCondition>& conditions, const RecordView& r)
{
    return std::all_of(conditions.begin(), conditions.end(), [&](const TextCondition& c) { return c.matches(r); });
}

namespace detail {

void sortByKeys(const Table& t, const std::vector<int>& keyFields,
                std::vector<std::pair<const char*, std::uint32_t>>& rows)
{
    struct Key {
        int offset;
        int width;
    };
    std::vector<Key> keys;
    for (int f : keyFields)
        keys.push_back({t.fields()[f].offset, t.fields()[f].width});
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        for (const Key& k : keys)
            if (const int c = std::memcmp(a.first + k.offset, b.first + k.offset, std::size_t(k.width)))
                return c < 0;
        return false;
    });
}

} // namespace detail

} // namespace tv
