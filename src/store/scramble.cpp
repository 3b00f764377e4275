/*
 * Converts the administrator table gly.dbf between its readable and its mapped form, as one image
 * in memory. bringTo tells the present form from the first byte and returns if it is the wanted
 * one. Otherwise it maps the contents, has the header of the plain copy parsed, and only then
 * replaces the file. The mapping undoes itself, so one pass serves both directions.
 */
#include "scramble.h"
#include "database.h"
#include "dbfformat.h"
#include "io.h"
#include "storeerror.h"

#include <QDir>

namespace tv::scramble {

namespace {

constexpr unsigned char kPlainMark = 48;

// Swaps the nibbles, then the bit pairs, then neighbouring bits: 0x30 becomes 0x03, then 0x0C, and
// stays 0x0C.
unsigned char reverseBits(unsigned char b)
{
    b = static_cast<unsigned char>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<unsigned char>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = static_cast<unsigned char>((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

[[noreturn]] void unreadable(const QString& path, const QString& why)
{
    throw StoreError(QStringLiteral("管理员表 %1 %2,无法读取。\n请从备份中取回该文件(备份中保存的是未加密的文件)。")
                         .arg(QDir::toNativeSeparators(path), why));
}

} // namespace

// Bit reversal followed by XOR with a bit-palindrome is its own inverse, and sends 48 to 0x56.
unsigned char mapByte(unsigned char b) { return static_cast<unsigned char>(reverseBits(b) ^ 0x5A); }

QByteArray mapped(const QByteArray& in)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < in.size(); ++i)
        out[i] = static_cast<char>(mapByte(static_cast<unsigned char>(in[i])));
    return out;
}

bool isScrambled(unsigned char first) { return first == mapByte(kPlainMark); }

QString glyPath(const Database& db) { return db.locate(QStringLiteral("gly.dbf")); }

void bringTo(Database& db, Form form)
{
    // A table still open would go on reading the old file after the rename.
    db.closeAll();
    const QString path = glyPath(db);
    if (path.isEmpty())
        throw StoreError(QStringLiteral("找不到管理员表 gly.dbf(应在 data 目录中)。\n请从备份中取回该文件。"));
    QByteArray bytes;
    {
        const io::File f(path, io::File::Mode::ReadOnly);
        bytes = f.readAt(0, f.size());
    }
    // The form is read from bytes[0], so there must be a first byte.
    if (bytes.isEmpty())
        unreadable(path, QStringLiteral("是空文件"));
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    const bool plain = first == kPlainMark;
    if (!plain && !isScrambled(first))
        unreadable(path, QStringLiteral("的格式无法识别(可能由其他程序加密)"));
    if ((form == Form::Plain) == plain)
        return;

    const QByteArray image = mapped(bytes);
    const QByteArray& plainBytes = plain ? bytes : image;
    try {
        // Checked in both directions: a matching first byte alone does not prove that the rest is
        // a table.
        dbf::parseHeader(plainBytes, plainBytes.size(), path);
    } catch (const StoreError&) {
        unreadable(path, plain ? QStringLiteral("已损坏") : QStringLiteral("的加密方式与本系统不同"));
    }
    io::replaceFile(path, image);
}

} // namespace tv::scramble
