#pragma once
#include <cstddef>
#include <cstdint>

namespace tv::fuzz {

// One input of the archive fuzzer: the bytes of a backup archive. They are checked the way a
// restore checks them before it writes anything (bfhf::checkEntries over "data"), and when
// every entry passes, the data of every entry is read through. A bfhf::Failure is the expected
// answer to a hostile or damaged archive; anything else (a crash, a sanitizer report, another
// exception) is a finding.
void checkArchiveInput(const std::uint8_t* data, std::size_t size);

} // namespace tv::fuzz
