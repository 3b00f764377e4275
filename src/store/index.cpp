/*
 * Maps the trimmed bytes of one or more table fields to the records that hold them, using an
 * open-addressed hash table whose slots each lead to a chain of records linked through next_. A
 * lookup hashes the key, probes onward from its home slot and compares the key with the head
 * record, because a slot keeps the hash but not the key bytes. Record bytes and index must
 * therefore change in step. Chain links hold the record number plus one, which leaves 0 for none,
 * and build has to run before the first insert or erase.
 */
#include "index.h"
#include "table.h"
#include "textcodec.h"

#include <QStringList>
#include <cstring>

namespace tv {

namespace {
constexpr std::uint64_t kFnvOffset = 1469598103934665603ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

inline std::uint64_t fnv(std::uint64_t h, QByteArrayView b)
{
    for (char c : b)
        h = (h ^ static_cast<unsigned char>(c)) * kFnvPrime;
    // Marks the field's end in the hash: ("ab", "c") and ("a", "bc") feed the same letters but mix
    // this in at different places.
    return (h ^ 0xFFu) * kFnvPrime; // field separator
}

inline std::uint64_t mix(std::uint64_t h)
{
    // Slots keep the upper 32 bits of the result, so differences in the low bits must be carried
    // upwards by the multiplication.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}
} // namespace

Index::Index(const Table& t, std::vector<int> fields) : t_(&t), fields_(std::move(fields)) {}

std::uint64_t Index::hashOf(const char* rec) const
{
    std::uint64_t h = kFnvOffset;
    for (int f : fields_) {
        const FieldDef& d = t_->header_.fields[f];
        h = fnv(h, dbf::trimmed(QByteArrayView(rec + d.offset, d.width)));
    }
    return mix(h);
}

// Has to mirror hashOf step for step, or stored keys would not be found. Nothing is trimmed here,
// so the caller passes bytes that are trimmed already.
std::uint64_t Index::hashKey(std::span<const QByteArrayView> key)
{
    std::uint64_t h = kFnvOffset;
    for (const auto& k : key)
        h = fnv(h, k);
    return mix(h);
}

bool Index::matches(const char* rec, std::span<const QByteArrayView> key) const
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldDef& d = t_->header_.fields[fields_[i]];
        if (dbf::trimmed(QByteArrayView(rec + d.offset, d.width)) != key[i])
            return false;
    }
    return true;
}

const char* Index::record(std::uint32_t recno) const
{
    // Record numbers count from zero. The cast widens the product before it can pass 32 bits in a
    // large table.
    return t_->base_ + t_->header_.headerLength + std::size_t(recno) * t_->header_.recordLength;
}

bool Index::sameKey(const char* a, const char* b) const
{
    for (int f : fields_) {
        const FieldDef& d = t_->header_.fields[f];
        if (dbf::trimmed(QByteArrayView(a + d.offset, d.width)) != dbf::trimmed(QByteArrayView(b + d.offset, d.width)))
            return false;
    }
    return true;
}

void Index::build()
{
    const std::uint32_t n = t_->header_.recordCount;
    slots_.assign(16, Slot{});
    used_ = 0;
    next_.assign(n, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        t_->stopPoint(i);
        insert(i);
    }
}

void Index::grow()
{
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.head)
            continue;
        // Keys in the old slots are distinct, so the stored hash and the first free slot are
        // enough; no record is read.
        std::size_t i = s.hash & mask;
        while (slots_[i].head)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

// Returns the slot of the record's key, or the empty slot where that key belongs. The probe ends
// because insert keeps at least half the slots empty.
std::size_t Index::slotOf(const char* rec, std::uint32_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].head && !(slots_[i].hash == hash && sameKey(record(slots_[i].head - 1), rec)))
        i = (i + 1) & mask;
    return i;
}

// The record must not be in the index already: clearing its link would cut its chain behind it.
void Index::insert(std::uint32_t recno)
{
    if (next_.size() <= recno)
        next_.resize(std::size_t(recno) + 1, 0);
    next_[recno] = 0;
    const char* rec = record(recno);
    if (*rec == '*')
        return;
    // With 16 slots the ninth key doubles the table, as 9 * 2 > 16. This comes before the slot
    // reference is taken, since grow replaces the whole vector.
    if ((used_ + 1) * 2 > slots_.size())
        grow();
    const std::uint32_t hash = std::uint32_t(hashOf(rec) >> 32);
    Slot& s = slots_[slotOf(rec, hash)];
    if (!s.head) {
        s = Slot{hash, recno + 1, recno + 1};
        ++used_;
        return;
    }
    // Chains keep table order; appends arrive at the end.
    if (recno + 1 > s.tail) {
        next_[s.tail - 1] = recno + 1;
        s.tail = recno + 1;
        return;
    }
    if (recno + 1 < s.head) {
        next_[recno] = s.head;
        s.head = recno + 1;
        return;
    }
    // The record belongs inside the chain. With links 3 -> 9 and record number 5 (link 6), the
    // walk stops at 3 because 9 is not below 6, giving 3 -> 6 -> 9.
    std::uint32_t at = s.head;
    while (next_[at - 1] && next_[at - 1] < recno + 1)
        at = next_[at - 1];
    next_[recno] = next_[at - 1];
    next_[at - 1] = recno + 1;
}

// Call this while the record still has its old key bytes and no deletion mark, because both the
// slot and the chain are found from those bytes.
void Index::erase(std::uint32_t recno)
{
    const char* rec = record(recno);
    if (*rec == '*')
        return; // deleted rows are not indexed
    const std::uint32_t hash = std::uint32_t(hashOf(rec) >> 32);
    const std::size_t i = slotOf(rec, hash);
    Slot& s = slots_[i];
    if (!s.head)
        return;
    std::uint32_t prev = 0;
    std::uint32_t at = s.head;
    while (at && at != recno + 1) {
        prev = at;
        at = next_[at - 1];
    }
    if (!at)
        return;
    const std::uint32_t after = next_[recno];
    next_[recno] = 0;
    if (prev)
        next_[prev - 1] = after;
    else
        s.head = after;
    if (s.tail == recno + 1)
        s.tail = prev;
    if (s.head)
        return;
    // The key is gone: backward-shift deletion keeps every probe sequence unbroken.
    const std::size_t mask = slots_.size() - 1;
    // An entry may fill the hole unless its home lies after the hole, up to its own place, counted
    // round the end. With 16 slots, hole 14 and an entry at 1, home 15 stays put, while home 13
    // moves to 14 and leaves the hole at 1.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; slots_[j].head; j = (j + 1) & mask) {
        const std::size_t home = slots_[j].hash & mask;
        const bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!between) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = Slot{};
    --used_;
}

std::uint32_t Index::headOf(std::span<const QByteArrayView> key) const
{
    if (key.size() != fields_.size())
        throw std::logic_error("index lookup with a key of another number of fields");
    if (slots_.empty())
        return 0;
    const std::uint32_t hash = std::uint32_t(hashKey(key) >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].head; i = (i + 1) & mask)
        if (slots_[i].hash == hash && matches(record(slots_[i].head - 1), key))
            return slots_[i].head;
    return 0;
}

std::vector<std::uint32_t> Index::findBytes(const std::vector<QByteArrayView>& key) const
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t at = headOf(key); at; at = next_[at - 1])
        out.push_back(at - 1);
    return out;
}

std::uint32_t Index::chainOf(QByteArrayView key) const
{
    if (fields_.size() != 1)
        throw std::logic_error("one-key lookup on an index of several fields");
    return headOf(std::span<const QByteArrayView>(&key, 1));
}

void Index::prefetch(QByteArrayView key) const
{
    if (slots_.empty())
        return;
    // Only the home slot is requested; a collision may lead the real lookup further on.
    const std::uint32_t hash = std::uint32_t(hashKey(std::span<const QByteArrayView>(&key, 1)) >> 32);
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

std::optional<std::vector<QByteArray>> Index::encoded(const QStringList& values)
{
    std::vector<QByteArray> out;
    out.reserve(std::size_t(values.size()));
    for (const QString& v : values) {
        auto b = gbk::encode(v.trimmed());
        if (!b)
            return std::nullopt; // a value GBK cannot hold is in no table
        out.push_back(*b);
    }
    return out;
}

std::vector<std::uint32_t> Index::find(const QStringList& values) const
{
    const auto bytes = encoded(values);
    if (!bytes)
        return {};
    return findBytes(std::vector<QByteArrayView>(bytes->begin(), bytes->end()));
}

std::optional<std::uint32_t> Index::first(const QStringList& values) const
{
    const auto bytes = encoded(values);
    if (!bytes)
        return std::nullopt;
    const std::vector<QByteArrayView> key(bytes->begin(), bytes->end());
    if (const std::uint32_t head = headOf(key))
        return head - 1;
    return std::nullopt;
}

} // namespace tv
