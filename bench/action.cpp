/*
 * Folds a text into a 64-bit identity and words a digest for a failed comparison; both idOf
 * overloads mix one code unit at a time, so an ASCII key hashes alike as bytes and as UTF-16.
 */
#include "action.h"

namespace tv::bench {

namespace {
constexpr std::uint64_t kOffset = 1469598103934665603ULL, kPrime = 1099511628211ULL;

std::uint64_t finish(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    return h ^ (h >> 33);
}
} // namespace

std::string describe(const Digest& d)
{
    return "count=" + std::to_string(d.count) + " fen=" + std::to_string(d.fen) + " ids=" + std::to_string(d.ids);
}

std::uint64_t idOf(QByteArrayView text)
{
    std::uint64_t h = kOffset;
    // The cast keeps a byte from 0x80 up from being sign-extended where char is signed.
    for (char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * kPrime;
    return finish(h);
}

std::uint64_t idOf(QStringView text)
{
    std::uint64_t h = kOffset;
    for (QChar c : text)
        h = (h ^ c.unicode()) * kPrime;
    return finish(h);
}

} // namespace tv::bench
