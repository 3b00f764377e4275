#pragma once
#include "store/table.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace tv {

// The record numbers of the live rows of `t` that `keep` accepts, ordered by the stored bytes
// of `keyFields` (blank-padded, so a value sorts before its continuations; GBK byte order);
// rows with equal keys stay in table order. Nothing is decoded, so this stays fast on a
// hundred thousand rows.
template <class Keep>
std::vector<std::uint32_t> sortedRows(const Table& t, const std::vector<int>& keyFields, Keep&& keep);
inline std::vector<std::uint32_t> sortedRows(const Table& t, const std::vector<int>& keyFields)
{
    return sortedRows(t, keyFields, [](const RecordView&) { return true; });
}

// One condition of a list screen's search: the stored field and the typed text, both trimmed,
// agree over the length of the shorter of the two (the rule of shorterLengthMatch), compared on
// the stored bytes without decoding. Digits conditions (telephones) compare only the digits of
// both sides, so a number matches whether it was stored with its hyphen or without.
class TextCondition {
public:
    enum class Compare { Text, Digits };
    TextCondition(int field, const QString& typed, Compare compare = Compare::Text);

    // A box left empty (after trimming) is no condition.
    bool active() const { return active_; }
    bool matches(const RecordView& r) const;

private:
    int field_;
    bool active_;
    Compare compare_;
    QByteArray typed_;
    // The typed text holds a character no table can store: only stored values that are a
    // beginning of the storable part before it can agree with it.
    bool storedMustBeShorter_ = false;
};

// All active conditions hold.
bool allMatch(const std::vector<TextCondition>& conditions, const RecordView& r);

namespace detail {
void sortByKeys(const Table& t, const std::vector<int>& keyFields,
                std::vector<std::pair<const char*, std::uint32_t>>& rows);
}

template <class Keep>
std::vector<std::uint32_t> sortedRows(const Table& t, const std::vector<int>& keyFields, Keep&& keep)
{
    std::vector<std::pair<const char*, std::uint32_t>> rows;
    t.scan([&](const RecordView& r) {
        if (keep(r))
            rows.emplace_back(r.data(), r.recno());
    });
    detail::sortByKeys(t, keyFields, rows);
    std::vector<std::uint32_t> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.push_back(r.second);
    return out;
}

} // namespace tv
