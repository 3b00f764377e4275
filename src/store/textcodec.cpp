#include "textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace tv::gbk {

namespace {

bool asciiOnly(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool asciiOnly(QByteArrayView b)
{
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::optional<QByteArray> encode(const QString& text)
{
    if (asciiOnly(QStringView(text)))
        return text.toLatin1();
    // A run of writes stores the same texts again and again (an item's name, a remark on every
    // bill): the last few encoded are kept per thread.
    struct Recent {
        QString text;
        QByteArray bytes;
    };
    thread_local std::array<Recent, 8> recent;
    thread_local std::size_t nextRecent = 0;
    for (const Recent& r : recent)
        if (r.text == text)
            return r.bytes;
    // Opening an ICU converter costs more than converting a field: keep one per thread, and a
    // fresh one after an error (the error stays flagged on a converter).
    thread_local QStringEncoder enc("GBK");
    QByteArray out = enc.encode(text);
    if (enc.hasError()) {
        enc = QStringEncoder("GBK");
        return std::nullopt;
    }
    // ICU substitutes unmappable characters with 0x1A or '?' without always flagging it:
    // decode what we made and compare, so nothing is ever stored as a stand-in.
    if (decode(out) != text)
        return std::nullopt;
    recent[nextRecent] = Recent{text, out};
    nextRecent = (nextRecent + 1) % recent.size();
    return out;
}

QString decode(QByteArrayView bytes)
{
    if (asciiOnly(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    // A character cut short at the very end (a lone lead byte, or the first bytes of a
    // four-byte sequence) would be buffered by the decoder and lost.
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    qsizetype cut = n;
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x81 || c == 0xFF) {
            ++i;
            continue;
        }
        // GB18030 four-byte sequences have a digit as their second byte.
        const bool four = i + 1 < n && bytes[i + 1] >= '0' && bytes[i + 1] <= '9';
        const qsizetype len = four ? 4 : 2;
        if (i + len > n) {
            cut = i;
            break;
        }
        i += len;
    }
    // Only whole characters reach the decoder, so it never carries state from one call over.
    thread_local QStringDecoder dec("GB18030");
    QString s = dec.decode(bytes.first(cut));
    if (cut < n)
        s.append(QChar(0xFFFD));
    return s;
}

QString firstUnstorable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, len);
        if (!encode(one))
            return one;
        i += len - 1;
    }
    return {};
}

qsizetype byteLength(const QString& text)
{
    const auto b = encode(text);
    return b ? b->size() : -1;
}

QString RepeatedText::decode(QByteArrayView bytes)
{
    for (const auto& [raw, text] : seen_)
        if (QByteArrayView(raw) == bytes)
            return text;
    QString text = gbk::decode(bytes);
    if (seen_.size() < kKept)
        seen_.emplace_back(bytes.toByteArray(), text);
    return text;
}

} // namespace tv::gbk
