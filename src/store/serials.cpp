#include "serials.h"

#include "io.h"
#include "storeerror.h"
#include "unitofwork.h"

#include <algorithm>

namespace tv::serials {

namespace {

constexpr int kWidth = 10; // year + six digits
constexpr qint64 kPerYear = 1000000;

// The file: one slot of kWidth characters per kind, each followed by a line end.
qint64 slotOffset(Kind kind) { return kind == Kind::Receipt ? 0 : kWidth + 1; }
constexpr int kFileSize = 2 * (kWidth + 1);

struct KindInfo {
    const char* table;
    const char16_t* field;
};
KindInfo infoOf(Kind kind) { return kind == Kind::Receipt ? KindInfo{"jfjl", u"收据号"} : KindInfo{"zmjl", u"证明号"}; }

// The six-digit counter of a number of `year`, or 0 when it is not one.
qint64 counterOf(QByteArrayView number, QByteArrayView year)
{
    if (number.size() != kWidth || !number.startsWith(year))
        return 0;
    qint64 n = 0;
    for (char c : number.sliced(year.size())) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

void ensureFile(const Database& db)
{
    const QString path = filePath(db);
    if (io::exists(path) && io::File(path, io::File::Mode::ReadOnly).size() >= kFileSize)
        return;
    QByteArray blank;
    for (int i = 0; i < 2; ++i)
        blank += QByteArray(kWidth, '0') + '\n';
    io::replaceFile(path, blank);
}

} // namespace

QString filePath(const Database& db) { return db.officeDir() + QStringLiteral("/tarvelo.serials"); }

QString next(Database& db, Kind kind, const QString& year1)
{
    const QByteArray year = year1.toLatin1();
    if (year.size() != 4)
        throw std::invalid_argument("serial numbers asked for with a year that is not four digits");
    ensureFile(db);
    qint64 last = counterOf(io::File(filePath(db), io::File::Mode::ReadOnly).readAt(slotOffset(kind), kWidth), year);
    const KindInfo info = infoOf(kind);
    const Table& t = db.table(QString::fromLatin1(info.table));
    // The greatest number of the table, kept from the last call: only rows added since are read
    // (numbers are written with their row and never changed in place).
    struct Seen {
        std::uint64_t generation = 0;
        QByteArray year;
        std::uint32_t rows = 0;
        qint64 greatest = 0;
    };
    static Seen seen[2];
    Seen& s = seen[kind == Kind::Receipt ? 0 : 1];
    if (s.generation != t.generation() || s.year != year || s.rows > t.rowCount())
        s = {t.generation(), year, 0, 0};
    const int field = t.field(info.field);
    for (std::uint32_t r = s.rows; r < t.rowCount(); ++r)
        if (const RecordView v = t.at(r); !v.deleted())
            s.greatest = std::max(s.greatest, counterOf(v.key(field), year));
    s.rows = t.rowCount();
    last = std::max(last, s.greatest);
    if (last + 1 >= kPerYear)
        throw StoreError(QStringLiteral("%1 年的%2已用完,不能再发出新的号码。")
                             .arg(year1, kind == Kind::Receipt ? QStringLiteral("收据号") : QStringLiteral("证明号")));
    return year1 + QString::number(last + 1).rightJustified(kWidth - 4, QLatin1Char('0'));
}

void issue(UnitOfWork& unit, Database& db, Kind kind, const QString& number)
{
    if (number.size() != kWidth)
        throw std::invalid_argument("serial number of the wrong width");
    ensureFile(db);
    unit.writeFile(filePath(db), slotOffset(kind), number.toLatin1());
}

} // namespace tv::serials
