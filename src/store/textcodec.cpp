#include "textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
    QStringEncoder enc("GBK");
    QByteArray out = enc.encode(text);
    if (enc.hasError())
        return std::nullopt;
    // ICU substitutes unmappable characters with 0x1A or '?' without always flagging it:
    // decode what we made and compare, so nothing is ever stored as a stand-in.
    if (decode(out) != text)
        return std::nullopt;
    return out;
}

QString decode(QByteArrayView bytes)
{
    if (asciiOnly(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    // A GBK lead byte (0x81..0xFE) alone at the end would be buffered by the decoder and lost.
    qsizetype n = bytes.size();
    qsizetype i = 0;
    bool danglingLead = false;
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
        } else if (i + 1 < n) {
            const auto c2 = static_cast<unsigned char>(bytes[i + 1]);
            // GB18030 four-byte sequences have a digit as their second byte.
            i += (c2 >= 0x30 && c2 <= 0x39) ? 4 : 2;
        } else {
            danglingLead = true;
            break;
        }
    }
    QStringDecoder dec("GB18030");
    QString s = dec.decode(danglingLead ? bytes.first(n - 1) : bytes);
    if (danglingLead)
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

} // namespace tv::gbk
