#pragma once
#include <cstdint>
#include <initializer_list>

namespace tv::gendata {

// A small deterministic random source (splitmix64). Every entity draws from its own stream,
// named by the seed and a few numbers, so what one resident gets never depends on how many
// values were drawn for another: the same seed always gives the same data.
class Rng {
public:
    Rng(std::uint64_t seed, std::initializer_list<std::uint64_t> stream) : state_(mix(seed))
    {
        for (std::uint64_t s : stream)
            state_ = mix(state_ ^ mix(s + 0x632BE59BD9B4E019ULL));
    }

    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15ULL;
        return mix(state_);
    }
    // 0 .. n-1 (n > 0)
    std::uint32_t below(std::uint32_t n) { return std::uint32_t((next() >> 32) * n >> 32); }
    // lo .. hi, both included
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        return lo + std::int64_t(below(std::uint32_t(hi - lo + 1)));
    }
    // true in `percent` out of a hundred cases
    bool percent(std::uint32_t percent) { return below(100) < percent; }

private:
    static std::uint64_t mix(std::uint64_t x)
    {
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    }
    std::uint64_t state_;
};

} // namespace tv::gendata
