// libFuzzer target over the table and memo reader (built by scripts/fuzz with clang).
#include "readtable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tv::fuzz::readTableInput(data, size);
    return 0;
}
