#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tv {

class Table;

// A hash index over one or more fields' trimmed stored bytes, pointing at record numbers.
// Built on the first keyed lookup and kept current by every write of this run.
class Index {
public:
    Index(const Table& t, std::vector<int> fields);

    const std::vector<int>& fields() const { return fields_; }
    // Record numbers of the live rows whose key equals `values` (one per field), in table order.
    std::vector<std::uint32_t> find(const QStringList& values) const;
    std::vector<std::uint32_t> findBytes(const std::vector<QByteArrayView>& key) const;
    std::optional<std::uint32_t> first(const QStringList& values) const;
    // The same for a one-field index without making a list: f(recno) for each row of the key,
    // in table order (for loops over many keys).
    template <class F> void forEach(QByteArrayView key, F&& f) const
    {
        for (std::uint32_t at = chainOf(key); at; at = next_[at - 1])
            f(at - 1);
    }
    // Starts loading the part of the index a one-field lookup of `key` reads first: a loop over
    // many keys asks for a key some steps ahead, so that the lookups do not wait on memory.
    void prefetch(QByteArrayView key) const;
    bool contains(const QStringList& values) const { return first(values).has_value(); }
    std::size_t memoryBytes() const
    {
        return slots_.capacity() * sizeof(Slot) + next_.capacity() * sizeof(std::uint32_t);
    }

private:
    friend class Table;
    // One slot per distinct key, chaining its records in table order through next_.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t head = 0; // recno + 1; 0 = empty slot
        std::uint32_t tail = 0;
    };
    std::uint64_t hashOf(const char* rec) const;
    std::uint32_t chainOf(QByteArrayView key) const;                 // the key's first recno + 1, or 0
    std::uint32_t headOf(std::span<const QByteArrayView> key) const; // the same for any fields
    static std::optional<std::vector<QByteArray>> encoded(const QStringList& values);
    static std::uint64_t hashKey(std::span<const QByteArrayView> key);
    bool matches(const char* rec, std::span<const QByteArrayView> key) const;
    bool sameKey(const char* a, const char* b) const;
    const char* record(std::uint32_t recno) const;
    std::size_t slotOf(const char* rec, std::uint32_t hash) const;
    void build();
    void insert(std::uint32_t recno);
    void erase(std::uint32_t recno);
    void grow();

    const Table* t_;
    std::vector<int> fields_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> next_; // per record: the next record of its key, recno + 1
    std::size_t used_ = 0;
};

} // namespace tv
