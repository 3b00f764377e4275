// libFuzzer target over the archiver's entry checks and its reading of entry data (built by
// scripts/fuzz with clang).
#include "readarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tv::fuzz::checkArchiveInput(data, size);
    return 0;
}
