#pragma once
#include <QString>

namespace tv {
class Database;

// While the program is not running, gly.dbf lies on disk with every byte replaced by its image
// under a fixed self-inverse mapping, so no table tool can open it. The first byte tells the two
// forms apart: 48 in the plain form, its image in the scrambled one.
namespace scramble {

unsigned char mapByte(unsigned char b);
// Every byte mapped: the other form of the file's contents.
QByteArray mapped(const QByteArray& bytes);
// Whether contents beginning with `first` are in the scrambled form.
bool isScrambled(unsigned char first);

enum class Form { Plain, Scrambled };

// Brings gly.dbf into its plain form (start-up) or its scrambled form (exit, after a reset).
// The mapped image is written beside the file, synced and renamed over it, so a crash leaves
// one whole form or the other. Every table is closed first.
// Throws StoreError — leaving the file untouched — when gly.dbf is missing or empty, begins
// with a byte that is neither form's, or does not map to a readable table.
void bringTo(Database& db, Form form);

QString glyPath(const Database& db);

} // namespace scramble
} // namespace tv
