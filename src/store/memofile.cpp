/*
 * Reads memo texts by block number and prepares new ones as patches. Reading goes straight to the
 * file; place() writes nothing and only appends to the caller's patch list, so nextFree_ keeps the
 * value of the last reload() until that is called again. Offsets are block number times block
 * size, so both sides depend on the header having been read first, which the constructor does.
 */
#include "memofile.h"
#include "storeerror.h"
#include "textcodec.h"

#include <QDir>

namespace tv {

namespace {
std::uint32_t be32(const char* p)
{
    // Through unsigned char, because a plain char may be signed and a byte such as 0xFF would
    // spread ones over the higher bytes.
    return (std::uint32_t(static_cast<unsigned char>(p[0])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(p[1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(p[2])) << 8) | std::uint32_t(static_cast<unsigned char>(p[3]));
}
void putBe32(char* p, std::uint32_t v)
{
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}
[[noreturn]] void damaged(const QString& path, const QString& what)
{
    throw StoreError(QStringLiteral("备注文件 %1 已损坏:%2。").arg(QDir::toNativeSeparators(path), what));
}
} // namespace

MemoFile::MemoFile(const QString& path, bool writable)
    : path_(path), file_(path, writable ? io::File::Mode::ReadWrite : io::File::Mode::ReadOnly)
{
    reload();
}

void MemoFile::reload()
{
    // Bytes 0 to 3 hold the next free block, 6 and 7 the block size. A size of zero is refused
    // because place() divides by it.
    const QByteArray h = file_.readAt(0, 8);
    if (h.size() < 8)
        damaged(path_, QStringLiteral("文件头不完整"));
    nextFree_ = be32(h.constData());
    blockSize_ = (static_cast<unsigned char>(h[6]) << 8) | static_cast<unsigned char>(h[7]);
    if (blockSize_ <= 0)
        damaged(path_, QStringLiteral("块大小不正确"));
}

QByteArray MemoFile::emptyFile(int blockSize)
{
    QByteArray h(512, '\0');
    // The header's 512 bytes rounded up to whole blocks: for 64-byte blocks (512 + 63) / 64 = 8,
    // so the first memo goes to block 8.
    putBe32(h.data(), std::uint32_t((512 + blockSize - 1) / blockSize));
    h[6] = char(blockSize >> 8);
    h[7] = char(blockSize & 0xFF);
    return h;
}

QString MemoFile::read(std::uint32_t block) const
{
    // Block 0 lies inside the header, so it can stand for "no memo"; place() returns it for empty
    // bytes.
    if (block == 0)
        return {};
    const std::int64_t offset = std::int64_t(block) * blockSize_;
    const std::int64_t size = file_.size();
    if (offset + 8 > size)
        damaged(path_, QStringLiteral("备注指针 %1 超出文件末尾").arg(block));
    const QByteArray h = file_.readAt(offset, 8);
    const std::uint32_t len = be32(h.constData() + 4);
    // The length comes from the file, so it is checked against the file's size before that many
    // bytes are read.
    if (offset + 8 + std::int64_t(len) > size)
        damaged(path_, QStringLiteral("备注 %1 的长度超出文件末尾").arg(block));
    return gbk::decode(file_.readAt(offset + 8, len));
}

std::uint32_t MemoFile::place(const QByteArray& bytes, std::uint32_t& nextFree, std::vector<FilePatch>& out) const
{
    if (bytes.isEmpty())
        return 0;
    const std::uint32_t block = nextFree;
    QByteArray b(8, '\0');
    putBe32(b.data(), 1);
    putBe32(b.data() + 4, std::uint32_t(bytes.size()));
    b.append(bytes);
    // Rounded up to whole blocks, the 8-byte head included: 100 bytes of text need 108, padded to
    // 128, so nextFree moves on by two 64-byte blocks.
    const qsizetype padded = (b.size() + blockSize_ - 1) / blockSize_ * blockSize_;
    b.append(QByteArray(padded - b.size(), '\0'));
    out.push_back({path_, std::int64_t(block) * blockSize_, b});
    nextFree = block + std::uint32_t(padded / blockSize_);
    QByteArray head(4, '\0');
    putBe32(head.data(), nextFree);
    // Each call adds its own header patch, so after several calls sharing one nextFree the last
    // patch carries the highest value. Keep the patches in order.
    out.push_back({path_, 0, head});
    return block;
}

} // namespace tv
