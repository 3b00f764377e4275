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

    void add(QByteArrayView resident, Money due)
    {
        if (resident.size() > kKeyBytes)
            throw std::length_error("resident number longer than a stored one");
        Slot& s = slots_[slotOf(resident)];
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

    Owed owed(QByteArrayView resident) const
    {
        const Slot& s = slots_[slotOf(resident)];
        return s.used ? s.owed : Owed();
    }

    void clear()
    {
        std::fill(slots_.begin(), slots_.end(), Slot());
        residents_ = bills_ = 0;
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
    std::size_t slotOf(QByteArrayView resident) const
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hashOf(resident) & mask;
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

    std::vector<Slot> slots_;
    std::size_t residents_ = 0;
    std::size_t bills_ = 0;
    Money total_;
};

} // namespace tv::bench
