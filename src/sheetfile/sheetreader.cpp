/*
 * Turns the bytes of an .xlsx or .csv file into rows of typed cells, or throws SheetReadError with
 * a message for the operator. readSheetFile loads the file and readSheetBytes picks the reader by
 * the leading bytes. A workbook's zip is gone through twice: first for the parts that name the
 * first sheet, the shared strings and the date styles, then for that sheet alone. Cells are looked
 * up in those tables, so the tables are filled before sheetRows runs. CSV text is decoded first
 * and then split into fields.
 */
#include "sheetreader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

#include <functional>
#include <map>
#include <memory>

namespace tv {

namespace {

// No part of a workbook we read may unpack to more than this: a damaged or hostile file must
// not take all memory.
constexpr qint64 kMaxPartBytes = qint64(512) << 20;

[[noreturn]] void fail(const QString& message) { throw SheetReadError{message}; }
[[noreturn]] void damaged() { fail(QStringLiteral("文件已损坏,无法读取。")); }
[[noreturn]] void tooManyRows(std::size_t maxRows)
{
    fail(QStringLiteral("文件超过 %1 行,请分成几个文件导入。").arg(maxRows));
}

// ---- the zip container ----

using Parts = std::map<QString, QByteArray>;

// The entries of the zip in `bytes` that `wanted` names, unpacked.
Parts unzip(const QByteArray& bytes, const std::function<bool(const QString&)>& wanted)
{
    // The deleter frees the archive on every way out, including the exceptions thrown by
    // damaged().
    std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    if (archive_read_open_memory(a.get(), bytes.constData(), std::size_t(bytes.size())) != ARCHIVE_OK)
        damaged();
    Parts parts;
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        // A warning still leaves a usable entry, so only harder results count as damage.
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            damaged();
        const char* raw = archive_entry_pathname(entry);
        QString name = raw ? QString::fromUtf8(raw) : QString();
        // resolve() also drops a leading slash, so both sides use the same form of name when parts
        // are looked up.
        while (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        if (!wanted(name))
            continue;
        QByteArray data;
        char buffer[65536];
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
            if (n < 0)
                damaged();
            if (n == 0)
                break;
            // The limit is tested on the bytes really unpacked, before they are appended, so it
            // holds whatever size the entry declares.
            if (data.size() + n > kMaxPartBytes)
                damaged();
            data.append(buffer, n);
        }
        // If the zip holds two entries of the same name, the later one replaces the earlier.
        parts[name] = std::move(data);
    }
    return parts;
}

// A part named by a relationship target, relative to the folder of the part that names it.
QString resolve(const QString& from, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // From "xl/workbook.xml", the target "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml" and "../a.xml" becomes "a.xml". An empty `from` splits into one
    // empty string, which removeLast drops, so package-level targets start at the root.
    QStringList path = from.split(QLatin1Char('/'));
    path.removeLast();
    for (const QString& step : target.split(QLatin1Char('/'))) {
        if (step == QLatin1String(".."))
            path.isEmpty() ? void() : path.removeLast();
        else if (step != QLatin1String("."))
            path << step;
    }
    return path.join(QLatin1Char('/'));
}

QString relsOf(const QString& part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part has no slash, so the
    // position is -1 and the result is "_rels/.rels", the relationships of the package itself.
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Calls f(xml) at every start element of `bytes`; a malformed part is damage.
template <class F> void eachElement(const QByteArray& bytes, F&& f)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            f(xml);
    }
    // The loop also ends at a parse error, so the error has to be asked for afterwards. By then f
    // has already seen the elements before the break.
    if (xml.hasError())
        damaged();
}

// Id → target of the relationships of `part` (whose type ends with `typeEnd`, when given).
std::map<QString, QString> relationships(const Parts& parts, const QString& part, QStringView typeEnd = {})
{
    std::map<QString, QString> out;
    const auto it = parts.find(relsOf(part));
    // Having no relationships part is not an error; callers get an empty map.
    if (it == parts.end())
        return out;
    eachElement(it->second, [&](QXmlStreamReader& xml) {
        const auto a = xml.attributes();
        // Only the end of the type is compared, because the transitional and strict forms of the
        // format use different leading addresses for the same type.
        if (xml.name() == u"Relationship" && (typeEnd.isEmpty() || a.value(QLatin1String("Type")).endsWith(typeEnd)))
            out[a.value(QLatin1String("Id")).toString()] = resolve(part, a.value(QLatin1String("Target")).toString());
    });
    return out;
}

bool isTrue(QStringView v) { return v == u"1" || v == u"true"; }

// ---- numbers and dates ----

// "1.25E+3" → "1250"; digits kept exactly. Empty when `v` is not a number.
QString plainNumber(QStringView v)
{
    QString s = v.trimmed().toString();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s.remove(0, 1);
    }
    int exponent = 0;
    if (const int e = int(s.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive)); e >= 0) {
        bool ok = false;
        exponent = s.mid(e + 1).toInt(&ok);
        // The bound limits how many zeros the padding below can add.
        if (!ok || exponent > 400 || exponent < -400)
            return {};
        s.truncate(e);
    }
    const int point = int(s.indexOf(QLatin1Char('.')));
    QString digits = point < 0 ? s : s.left(point) + s.mid(point + 1);
    // For "1.25E+3" the digits are "125" and whole is 1 + 3 = 4, so one zero is appended: "1250".
    // For "1.25E-3" whole is -2, so two zeros go in front and the result is "0.00125".
    int whole = (point < 0 ? int(s.size()) : point) + exponent; // digits before the point
    // isDigit also accepts digits of other scripts, so the code point is limited to ASCII as well.
    if (digits.isEmpty() ||
        std::any_of(digits.begin(), digits.end(), [](QChar c) { return !c.isDigit() || c.unicode() > 127; }))
        return {};
    if (whole < 0) {
        digits.prepend(QString(-whole, QLatin1Char('0')));
        whole = 0;
    }
    if (whole > digits.size())
        digits.append(QString(whole - digits.size(), QLatin1Char('0')));
    QString intPart = digits.left(whole), frac = digits.mid(whole);
    while (intPart.size() > 1 && intPart.front() == QLatin1Char('0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString out = frac.isEmpty() ? intPart : intPart + QLatin1Char('.') + frac;
    // A negative zero such as "-0.0" has been reduced to "0" by now and gets no sign.
    if (negative && out != QLatin1String("0"))
        out.prepend(QLatin1Char('-'));
    return out;
}

// Built-in number formats that show a date (ECMA-376 18.8.30, with the East-Asian ones).
bool builtInDate(int id)
{
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// A custom format shows a date when it holds a day or year code outside quoted text, escapes
// and bracketed sections.
bool customDate(QStringView code)
{
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            while (i < code.size() && code[i] != u']')
                ++i;
        } else if (c == u'd' || c == u'D' || c == u'y' || c == u'Y' || c == u'e') {
            return true;
        }
    }
    return false;
}

// The day a serial number names: days since 1899-12-31 (with the fictitious 1900-02-29 at 60)
// or, in the 1904 system, since 1904-01-01.
QDate serialDate(const QString& number, bool from1904)
{
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    bool ok = false;
    // The fraction is the time of day and is dropped. The text must come from plainNumber, as an
    // exponent would not convert.
    qint64 days = (point < 0 ? number : number.left(point)).toLongLong(&ok);
    if (!ok || number.startsWith(QLatin1Char('-')) || days > 2958465) // up to 9999-12-31
        return {};
    if (from1904)
        return QDate(1904, 1, 1).addDays(days);
    // Serial 0, and so a bare time such as 0.5, names no day in the 1900 system; the cell then
    // stays a number.
    if (days < 1)
        return {};
    if (days == 60)
        return QDate(1900, 2, 28);
    // 59 gives 1900-02-28. 61 is reduced to 60 and gives 1900-03-01, because the day that serial
    // 60 stands for never existed.
    return QDate(1899, 12, 31).addDays(days > 60 ? days - 1 : days);
}

// ---- the workbook's parts ----

std::vector<QString> sharedStrings(const QByteArray& bytes)
{
    std::vector<QString> out;
    QXmlStreamReader xml(bytes);
    // Counts the open rPh elements, which hold reading aids for East Asian text. Their t elements
    // must not be mixed into the string.
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"si")
                out.emplace_back();
            else if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && !out.empty()) {
                const QString t = xml.readElementText();
                // Rich text splits one string over several t elements, which are joined here.
                if (!phonetic)
                    out.back() += t;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"rPh") {
            --phonetic;
        }
    }
    if (xml.hasError())
        damaged();
    return out;
}

// Per cell style (the s attribute of a cell): whether it shows a date.
std::vector<bool> dateStyles(const QByteArray& bytes)
{
    std::map<int, bool> custom;
    std::vector<bool> out;
    // Other lists in the part, such as cellStyleXfs, also hold xf elements. Counting those would
    // shift the indexes that cells use.
    bool inCellXfs = false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto a = xml.attributes();
            if (xml.name() == u"numFmt")
                custom[a.value(QLatin1String("numFmtId")).toInt()] = customDate(a.value(QLatin1String("formatCode")));
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (inCellXfs && xml.name() == u"xf") {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                const auto c = custom.find(id);
                // The custom formats stand before cellXfs in a stylesheet, so the map is filled by
                // now. A format defined in the file takes precedence over the built-in meaning of
                // its id.
                out.push_back(c != custom.end() ? c->second : builtInDate(id));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    if (xml.hasError())
        damaged();
    return out;
}

// "BC12" → column 54 (0-based) and row 11 (0-based); -1 where a part is missing.
std::pair<int, qint64> cellPosition(QStringView ref)
{
    qint64 col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        // Letters are digits of base 26 counted from 1: B is 2, then C makes 2 * 26 + 3 = 55,
        // which is column 54 from 0. The limit keeps the number from overflowing and bounds the
        // width of a row.
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 16384)
            damaged();
    }
    bool ok = false;
    const qint64 row = ref.mid(i).toLongLong(&ok);
    return {i == 0 ? -1 : int(col - 1), ok && row > 0 ? row - 1 : -1};
}

// What cellValue needs besides the cell itself: the shared strings by index, whether each style
// shows a date, and the date system.
struct Workbook {
    std::vector<QString> strings;
    std::vector<bool> dates;
    bool from1904 = false;
};

SheetValue cellValue(const Workbook& wb, QStringView type, int style, const QString& v, const QString& inlineText)
{
    SheetValue out;
    // Tested before the missing value, since an inline string has its text in another element and
    // no v.
    if (type == u"inlineStr") {
        out.kind = SheetValue::Kind::Text;
        out.text = inlineText;
    } else if (v.isNull()) {
        return out;
    } else if (type == u"s") {
        bool ok = false;
        const qsizetype i = v.toLongLong(&ok);
        // An index outside the table means the parts do not belong together, so the file is
        // refused rather than read with wrong text.
        if (!ok || i < 0 || std::size_t(i) >= wb.strings.size())
            damaged();
        out.kind = SheetValue::Kind::Text;
        out.text = wb.strings[std::size_t(i)];
    } else if (type == u"str" || type == u"e") {
        out.kind = SheetValue::Kind::Text;
        out.text = v;
    } else if (type == u"b") {
        out.kind = SheetValue::Kind::Boolean;
        out.text = isTrue(v) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (type == u"d") {
        // The first ten characters are the day; a time after them, as in "2024-03-01T08:30:00", is
        // dropped. Text that is no valid day is kept as text.
        out.date = QDate::fromString(v.left(10), Qt::ISODate);
        out.kind = out.date.isValid() ? SheetValue::Kind::Date : SheetValue::Kind::Text;
        out.text = out.date.isValid() ? out.date.toString(Qt::ISODate) : v;
    } else {
        out.text = plainNumber(v);
        if (out.text.isEmpty()) {
            out.kind = SheetValue::Kind::Text;
            // The style is asked first, so serialDate runs only for date styles. When it finds no
            // valid day, the cell falls through to a number.
            out.text = v;
        } else if (style >= 0 && std::size_t(style) < wb.dates.size() && wb.dates[std::size_t(style)] &&
                   (out.date = serialDate(out.text, wb.from1904)).isValid()) {
            out.kind = SheetValue::Kind::Date;
            out.text = out.date.toString(Qt::ISODate);
        } else {
            out.kind = SheetValue::Kind::Number;
        }
    }
    // Empty text counts as blank, which lets sheetRows leave such cells out.
    if (out.kind == SheetValue::Kind::Text && out.text.isEmpty())
        out.kind = SheetValue::Kind::Blank;
    return out;
}

std::vector<std::vector<SheetValue>> sheetRows(const Workbook& wb, const QByteArray& bytes, std::size_t maxRows)
{
    std::vector<std::vector<SheetValue>> rows;
    QXmlStreamReader xml(bytes);
    qint64 row = -1;
    int col = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            const qint64 r = xml.attributes().value(QLatin1String("r")).toLongLong();
            // The r attribute is optional: a row without it follows the one before, starting from
            // -1 so that the first becomes 0.
            row = r > 0 ? r - 1 : row + 1;
            col = -1;
        } else if (xml.name() == u"c") {
            const auto a = xml.attributes();
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : 0;
            const auto [c, r] = a.hasAttribute(QLatin1String("r")) ? cellPosition(a.value(QLatin1String("r")))
                                                                   : std::pair{-1, qint64(-1)};
            // A cell without a reference lies just right of the previous one. Where the cell names
            // its own row, that wins over the row element.
            col = c >= 0 ? c : col + 1;
            const qint64 at = r >= 0 ? r : std::max<qint64>(row, 0);
            QString v, inlineText;
            // The cell's children: <v>, <f> (not evaluated), <is> with <t> or rich runs.
            int depth = 1;
            int phonetic = 0;
            while (depth > 0 && !xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    if (xml.name() == u"v") {
                        v = xml.readElementText();
                    } else if (xml.name() == u"t") {
                        const QString t = xml.readElementText();
                        if (!phonetic)
                            inlineText += t;
                    } else {
                        phonetic += xml.name() == u"rPh";
                        ++depth;
                    }
                } else if (token == QXmlStreamReader::EndElement) {
                    phonetic -= xml.name() == u"rPh";
                    --depth;
                }
            }
            if (type == u"inlineStr" && v.isNull() && inlineText.isNull())
                continue;
            const SheetValue value = cellValue(wb, type, style, v, inlineText);
            // Cells that are only formatted neither lengthen the result nor count towards the row
            // limit.
            if (value.kind == SheetValue::Kind::Blank)
                continue;
            // This must come before the resize, or one cell with a huge row number would allocate
            // all the rows above it.
            if (std::size_t(at) >= maxRows)
                tooManyRows(maxRows);
            // Gaps are filled with empty rows, so an index here remains the sheet's row number
            // less one. Rows differ in length, each reaching to its last filled cell.
            if (rows.size() <= std::size_t(at))
                rows.resize(std::size_t(at) + 1);
            auto& cells = rows[std::size_t(at)];
            if (cells.size() <= std::size_t(col))
                cells.resize(std::size_t(col) + 1);
            cells[std::size_t(col)] = value;
        }
    }
    if (xml.hasError())
        damaged();
    return rows;
}

ReadSheet readWorkbook(const QByteArray& bytes, std::size_t maxRows)
{
    // Worksheets are left out of the first pass, so sheets that are not imported are never
    // unpacked.
    const auto isMeta = [](const QString& name) {
        return !name.contains(QLatin1String("worksheets/")) &&
               (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")));
    };
    const Parts parts = unzip(bytes, isMeta);
    // The usual place, used when the package's relationships do not name the workbook.
    QString book = QStringLiteral("xl/workbook.xml");
    for (const auto& [id, target] : relationships(parts, QString(), u"/officeDocument"))
        book = target;
    const auto bookPart = parts.find(book);
    if (bookPart == parts.end())
        fail(QStringLiteral("文件不是 .xlsx 工作簿,无法导入。"));

    Workbook wb;
    QString firstSheetId;
    eachElement(bookPart->second, [&](QXmlStreamReader& xml) {
        // The elements come in document order, and once firstSheetId is set later sheets are
        // ignored.
        if (xml.name() == u"workbookPr")
            wb.from1904 = isTrue(xml.attributes().value(QLatin1String("date1904")));
        else if (xml.name() == u"sheet" && firstSheetId.isEmpty())
            for (const auto& a : xml.attributes())
                if (a.name() == u"id") // r:id, whatever its prefix
                    firstSheetId = a.value().toString();
    });
    const auto rels = relationships(parts, book);
    const auto sheet = rels.find(firstSheetId);
    // Without a sheet element the id is empty, and an id that no relationship carries ends here as
    // well.
    if (sheet == rels.end())
        fail(QStringLiteral("工作簿中没有工作表。"));
    // Shared strings and styles are optional parts. Without styles no number is taken for a date;
    // without strings, a cell that refers to one is damage.
    for (const auto& [id, target] : relationships(parts, book, u"/sharedStrings"))
        if (const auto s = parts.find(target); s != parts.end())
            wb.strings = sharedStrings(s->second);
    for (const auto& [id, target] : relationships(parts, book, u"/styles"))
        if (const auto s = parts.find(target); s != parts.end())
            wb.dates = dateStyles(s->second);

    // `sheet` is an iterator into `rels`, so that map must stay alive until this pass is over.
    const Parts sheetPart = unzip(bytes, [&](const QString& name) { return name == sheet->second; });
    if (sheetPart.empty())
        damaged();
    return {sheetRows(wb, sheetPart.begin()->second, maxRows), QString()};
}

// ---- CSV ----

std::vector<std::vector<SheetValue>> csvRows(const QString& text, std::size_t maxRows)
{
    std::vector<std::vector<SheetValue>> rows;
    std::vector<SheetValue> row;
    QString field;
    // wasQuoted remembers that the field had quotes, so a last field of just "" still counts as
    // present.
    bool quoted = false, wasQuoted = false;
    const auto endField = [&] {
        SheetValue v;
        if (!field.isEmpty() || wasQuoted) {
            v.kind = field.isEmpty() ? SheetValue::Kind::Blank : SheetValue::Kind::Text;
            v.text = field;
        }
        row.push_back(v);
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        // The row about to be added would be one too many. Empty lines count, since each gives a
        // row with one blank cell.
        if (rows.size() >= maxRows)
            tooManyRows(maxRows);
        rows.push_back(std::move(row));
        // A moved-from vector has no guaranteed content, so it is cleared before the next row uses
        // it.
        row.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes inside a quoted field stand for one: "a""b" reads as a"b. Commas and
                // line breaks in there are plain text.
                if (i + 1 < n && text[i + 1] == u'"')
                    field += c, ++i;
                else
                    quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = wasQuoted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is one line break; taken separately, it would add an empty row after every
            // line.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            field += c;
        }
    }
    // Adds a last line that has no line break. After a closing break nothing is pending, so no
    // empty row follows.
    if (!field.isEmpty() || !row.empty() || wasQuoted)
        endRow();
    return rows;
}

ReadSheet readCsv(const QByteArray& bytes, std::size_t maxRows)
{
    const QString notASheet = QStringLiteral("文件不是电子表格(.xlsx 或 .csv),无法导入。");
    // Neither accepted encoding uses zero bytes in ordinary text, so binary data and most UTF-16
    // text are turned away here.
    if (bytes.contains('\0'))
        fail(notASheet);
    QByteArrayView body(bytes);
    ReadSheet out;
    QString text;
    // The mark declares UTF-8, so a decoding error is final and GB18030 is not tried.
    if (body.startsWith("\xEF\xBB\xBF")) {
        body = body.sliced(3);
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(body);
        if (utf8.hasError())
            fail(notASheet);
        out.encoding = QStringLiteral("UTF-8");
    } else {
        // The stateless flag makes a sequence cut off at the end an error instead of waiting for
        // more bytes. UTF-8 goes first because it is the stricter test: GB18030 would accept much
        // UTF-8 text as wrong characters.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8(body);
        out.encoding = QStringLiteral("UTF-8");
        if (utf8.hasError()) {
            QStringDecoder gb("GB18030");
            text = gb(body);
            // A replacement character in the text is treated as a failed decoding even when the
            // decoder reports no error.
            if (gb.hasError() || text.contains(QChar::ReplacementCharacter))
                fail(notASheet);
            out.encoding = QStringLiteral("GB18030");
        }
    }
    out.rows = csvRows(text, maxRows);
    return out;
}

} // namespace

ReadSheet readSheetBytes(const QByteArray& bytes, std::size_t maxRows)
{
    // An empty file would otherwise pass as a CSV without rows.
    if (bytes.isEmpty())
        fail(QStringLiteral("文件是空的,没有可以导入的内容。"));
    // The content decides here, not the file name, so a renamed file still reaches the right
    // reader. Whatever matches no signature is tried as CSV.
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        fail(QStringLiteral("请将文件另存为 .xlsx 或 .csv 后再导入。"));
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return readWorkbook(bytes, maxRows);
    return readCsv(bytes, maxRows);
}

ReadSheet readSheetFile(const QString& path, std::size_t maxRows)
{
    // Judged by the name alone, before the disk is touched; ".xlsx" does not end in ".xls" and
    // passes.
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        fail(QStringLiteral("请将文件另存为 .xlsx 或 .csv 后再导入。"));
    const QFileInfo info(path);
    // fail throws, so none of the checks below continues after calling this.
    const auto cannotOpen = [&](const QString& why) {
        fail(QStringLiteral("无法打开文件 %1:%2").arg(info.fileName(), why));
    };
    if (!info.exists())
        cannotOpen(QStringLiteral("文件不存在"));
    if (info.isDir())
        cannotOpen(QStringLiteral("这是一个文件夹"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        cannotOpen(info.isReadable() ? file.errorString() : QStringLiteral("没有读取权限"));
    // Checked before readAll, which loads the whole file into memory.
    if (file.size() > (qint64(1) << 31))
        fail(QStringLiteral("文件太大,请分成几个文件导入。"));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so without this test a partly read file would
    // be imported as complete.
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("无法读取文件 %1:%2").arg(QFileInfo(path).fileName(), file.errorString()));
    return readSheetBytes(bytes, maxRows);
}

} // namespace tv
