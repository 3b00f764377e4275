#pragma once
#include "store/money.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tv::bench {

// Open bills and their sum per resident, as a payment status listing needs them. Counting
// allocates nothing per row: an open-addressing table sized up front, keyed by the stored
// resident number.
class ResidentTally {
public:
    explicit ResidentTally(std::size_t residents)
    {
        std::size_t cap = 16;
        while (cap < residents * 2)
            cap <<= 1;
        slots_.resize(cap);
    }

    struct Owed {
        std::uint32_t bills = 0;
        Money due;
    };

    void add(QByteArrayView resident, Money due) { addHashed(resident, due, hashOf(resident)); }

    // The same as add, a batch at a time: the slots of a batch are asked from memory together,
    // so that their cache misses (the slots lie far apart) overlap instead of following each
    // other. `resident` must stay valid until flush(); the totals count it only after that.
    void addSoon(QByteArrayView resident, Money due)
    {
        const std::uint64_t h = hashOf(resident);
        __builtin_prefetch(&slots_[h & (slots_.size() - 1)]);
        batch_[batched_++] = {resident, due, h};
        if (batched_ == kBatch)
            flush();
    }
    void flush()
    {
        for (std::size_t i = 0; i < batched_; ++i)
            addHashed(batch_[i].resident, batch_[i].due, batch_[i].hash);
        batched_ = 0;
    }

private:
    void addHashed(QByteArrayView resident, Money due, std::uint64_t hash)
    {
        if (resident.size() > kKeyBytes)
            throw std::length_error("resident number longer than a stored one");
        Slot& s = slots_[slotOf(resident, hash)];
        if (!s.used) {
            if ((residents_ + 1) * 2 > slots_.size())
                throw std::length_error("more residents than the tally was sized for");
            s.used = true;
            s.length = std::uint8_t(resident.size());
            std::memcpy(s.key, resident.data(), resident.size());
            ++residents_;
        }
        ++s.owed.bills;
        s.owed.due += due;
        ++bills_;
        total_ += due;
    }

public:
    Owed owed(QByteArrayView resident) const
    {
        const Slot& s = slots_[slotOf(resident, hashOf(resident))];
        return s.used ? s.owed : Owed();
    }

    void clear()
    {
        std::fill(slots_.begin(), slots_.end(), Slot());
        residents_ = bills_ = batched_ = 0;
        total_ = Money();
    }

    std::size_t residents() const { return residents_; }
    std::size_t bills() const { return bills_; }
    Money total() const { return total_; }

private:
    static constexpr qsizetype kKeyBytes = 15;
    struct Slot {
        char key[kKeyBytes];
        std::uint8_t length = 0;
        bool used = false;
        Owed owed;
    };

    // The slot holding `resident`, or the empty one where it belongs.
    std::size_t slotOf(QByteArrayView resident, std::uint64_t hash) const
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].used && QByteArrayView(slots_[i].key, slots_[i].length) != resident)
            i = (i + 1) & mask;
        return i;
    }

    static std::uint64_t hashOf(QByteArrayView b)
    {
        std::uint64_t h = 0xCBF29CE484222325ULL;
        for (char c : b)
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
        return h ^ (h >> 32);
    }

    static constexpr std::size_t kBatch = 16;
    struct Pending {
        QByteArrayView resident;
        Money due;
        std::uint64_t hash = 0;
    };

    std::vector<Slot> slots_;
    Pending batch_[kBatch];
    std::size_t batched_ = 0;
    std::size_t residents_ = 0;
    std::size_t bills_ = 0;
    Money total_;
};

} // namespace tv::bench
