#pragma once
#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace tv::fuzz {

// One input of the table reader fuzzer: a 4-byte little-endian length n, then n bytes of a
// .dbf file, then the bytes of its .fpt file (none: no memo file).
QByteArray packInput(const QByteArray& dbf, const QByteArray& fpt);

// Opens the input as a table the way the program does, reads every field of every row, looks
// rows up through an index and reads every memo. A StoreError is the expected answer to a
// damaged file; anything else (a crash, a sanitizer report, another exception) is a finding.
void readTableInput(const std::uint8_t* data, std::size_t size);

} // namespace tv::fuzz
