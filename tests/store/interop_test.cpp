// Tables written by this engine read back the same in python3-dbf, and tables python3-dbf
// writes read back the same here: the other tool every office has at hand.
#include "printers.h"
#include "sampletable.h"
#include "store/unitofwork.h"
#include "support/tempdata.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tv;

namespace {

// The probe and the script run must use the same interpreter, or the skip would judge one Python
// and the tests use another.
const QString kPython = QStringLiteral("/usr/bin/python3");

// dump PATH                  → {"fields", "count", "updated", "records": [{"deleted", "values"}]}
// write PATH CODEPAGE ROWS DELETED   a new table of the sample fields
// append PATH ROW
// Blank numbers and logicals are shown as zero and false, as this program reads them.
const char* const kScript = R"py(
import dbf, datetime, json, sys

FIELDS = '房号 C(12); 姓名 C(30); 面积 N(10,2); 人数 N(4,0); 已交 L; 入住 D; 备注 M'

def shown(table, name, v):
    info = table.field_info(name)
    kind = chr(info[0])
    if kind == 'N':
        return '%.*f' % (info[2], v or 0)
    if kind == 'L':
        return bool(v)
    if kind == 'D':
        return v.isoformat() if v else None
    return v.rstrip(' ') if kind == 'C' else v

def values(row):
    room, name, area, people, paid, moved, note = row
    return (room, name, float(area), people, paid,
            datetime.date.fromisoformat(moved) if moved else None, note)

cmd, path = sys.argv[1], sys.argv[2]
if cmd == 'dump':
    t = dbf.Table(path)
    t.open(dbf.READ_ONLY)
    names = list(t.field_names)
    out = {'fields': names, 'count': len(t), 'updated': t.last_update.isoformat(),
           'records': [{'deleted': dbf.is_deleted(r), 'values': [shown(t, n, r[n]) for n in names]} for r in t]}
    t.close()
    print(json.dumps(out))
elif cmd == 'write':
    cp = int(sys.argv[3], 16) if sys.argv[3].startswith('0x') else sys.argv[3]
    t = dbf.Table(path, FIELDS, dbf_type='vfp', codepage=cp)
    t.open(dbf.READ_WRITE)
    for row in json.loads(sys.argv[4]):
        t.append(values(row) if row else ())
    for i in json.loads(sys.argv[5]):
        dbf.delete(t[i])
    t.close()
elif cmd == 'append':
    t = dbf.Table(path)
    t.open(dbf.READ_WRITE)
    t.append(values(json.loads(sys.argv[3])))
    t.close()
)py";

bool pythonHasDbf()
{
    // A static local, so the probe runs once and every later test reuses its answer. A Python that
    // is not there, hangs for 30 seconds or cannot import the module all count as "no", and the
    // tests are skipped rather than failed.
    static const bool has = [] {
        QProcess p;
        p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import dbf")});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return has;
}

QByteArray python(const QStringList& args)
{
    QProcess p;
    // With -c the script has no file of its own, and what follows it lands in sys.argv from index
    // 1: the command, then the path, then the rest.
    p.start(kPython, QStringList{QStringLiteral("-c"), QString::fromUtf8(kScript)} + args);
    const bool done = p.waitForFinished(60000);
    const QByteArray err = p.readAllStandardError();
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. After a
    // failed run the caller goes on with whatever was printed, and Python's own error text is in
    // the report.
    EXPECT_TRUE(done && p.exitCode() == 0) << err.toStdString();
    return p.readAllStandardOutput();
}

// Output that is no JSON object becomes an empty one, whose count also reads as 0; the check
// inside python() is what tells a failed run from an empty table.
QJsonObject dump(const QString& path) { return QJsonDocument::fromJson(python({"dump", path})).object(); }

QString json(const QJsonValue& v)
{
    // For failure messages only. A value that is neither array nor object prints as an empty
    // object.
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson() : QJsonDocument(v.toObject()).toJson());
}

// One row as the script takes it and as it shows it.
QJsonArray asInput(const Row& r)
{
    // The order must match both FIELDS and the unpacking in the script's values(). The area
    // travels as text with two decimals, which the script turns into a float; the head count has
    // no decimals, so its units are the number itself; no date becomes null, which Python reads as
    // None.
    const QDate moved = std::get<QDate>(r[test::kMoved]);
    return {std::get<QString>(r[test::kRoom]),
            std::get<QString>(r[test::kName]),
            QString::fromLatin1(std::get<Decimal>(r[test::kArea]).format(2)),
            int(std::get<Decimal>(r[test::kPeople]).units()),
            std::get<bool>(r[test::kPaid]),
            moved.isValid() ? QJsonValue(moved.toString(Qt::ISODate)) : QJsonValue(),
            std::get<QString>(r[test::kNote])};
}

// Every record of the table (deleted ones too) as this engine reads it, in the script's terms.
QJsonArray ourRecords(const Table& t)
{
    QJsonArray out;
    // Goes by record number because rows() leaves deleted records out, while python3-dbf lists
    // them with a flag.
    for (std::uint32_t i = 0; i < t.rowCount(); ++i) {
        const RecordView r = t.at(i);
        QJsonArray values;
        for (int f = 0; f < int(t.fields().size()); ++f) {
            const FieldDef& def = t.fields()[f];
            switch (def.kind) {
            case FieldKind::Numeric:
                // Formatted to the field's own decimals, as the script does with '%.*f': 12345
                // units at two decimals give "123.45" on both sides. Comparing text keeps floating
                // point out of it.
                values.append(QString::fromLatin1(r.number(f).format(def.decimals)));
                break;
            case FieldKind::Logical:
                values.append(r.logical(f));
                break;
            case FieldKind::Date: {
                const QDate d = r.date(f);
                // A date that is not valid becomes null, to match the None the script prints for
                // an empty one.
                values.append(d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue());
                break;
            }
            default:
                values.append(r.text(f));
                break;
            }
        }
        out.append(QJsonObject{{"deleted", r.deleted()}, {"values", values}});
    }
    return out;
}

QJsonArray fieldNames(const Table& t)
{
    QJsonArray out;
    for (const auto& f : t.fields())
        out.append(f.name);
    return out;
}

std::vector<Row> expectedAfterOurChanges()
{
    // What the change sequence of PythonReadsWhatWeWrite leaves, in table order.
    auto s = test::sampleRows();
    // Sample row 0 is purged and so missing from the result. Sample row 3 stays in at index 2
    // although it ends up flagged as deleted; callers that want only live rows take it out.
    s[2][test::kNote] = QStringLiteral("改过的备注");
    return {s[1], s[2], s[3], test::sampleRow("0201", "新住户", 12345, 2, true, QDate(2026, 1, 5), test::longNote())};
}

} // namespace

TEST(PythonDbf, ReadsWhatWeWrite)
{
    if (!pythonHasDbf())
        GTEST_SKIP() << "/usr/bin/python3 has no dbf module (Debian package python3-dbf); skipped.";
    test::TempData d;
    d.make("kong", test::sampleFields());
    EXPECT_EQ(dump(d.table("kong"))["count"].toInt(), 0);

    d.make("fw", test::sampleFields(), test::sampleRows());
    Database db(d.path());
    Table& t = db.table("fw");
    {
        UnitOfWork u(db);
        // Committed on its own first, because a purge closes up the record numbers: records 1 and
        // 2 in the next unit are sample rows 2 and 3.
        u.remove(t, 0); // purged: gone from the file
        u.commit();
    }
    {
        UnitOfWork u(db);
        u.set(t, 1, test::kNote, QStringLiteral("改过的备注"));
        u.markDeleted(t, 2); // deleted: still in the file, flagged
        u.append(t, expectedAfterOurChanges().back());
        u.commit();
    }
    ASSERT_TRUE(test::TempData::isWhole(d.table("fw")));

    const QJsonObject py = dump(d.table("fw"));
    EXPECT_EQ(py["fields"].toArray(), fieldNames(t)) << json(py["fields"]).toStdString();
    EXPECT_EQ(py["count"].toInt(), 4);
    EXPECT_EQ(py["updated"].toString(), QDate::currentDate().toString(Qt::ISODate));
    const QJsonArray ours = ourRecords(t);
    EXPECT_EQ(py["records"].toArray(), ours) << "python3-dbf:\n"
                                             << json(py["records"]).toStdString() << "ours:\n"
                                             << json(ours).toStdString();
    // Equal lists could also agree on a flag that was never set, so the deletion is checked by
    // itself.
    EXPECT_TRUE(ours[2].toObject()["deleted"].toBool());

    // Our own reading agrees with what was written (deleted row left out).
    auto expected = expectedAfterOurChanges();
    // The row marked deleted, which rows() does not return.
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(t.rows(), expected);

    // python3-dbf can add to our table, memo file included, and we read what it added.
    const Row added =
        test::sampleRow("0301", "孙八", -50, 1, false, QDate(2025, 6, 30), QStringLiteral("由其它工具添加的备注"));
    python({"append", d.table("fw"), QString::fromUtf8(QJsonDocument(asInput(added)).toJson(QJsonDocument::Compact))});
    // A new Database, so that the file is read as python3-dbf left it, with its record count, row
    // and memo block, and not as the one above knew it.
    Database again(d.path());
    expected.push_back(added);
    EXPECT_EQ(again.table("fw").rows(), expected);
}

// The pair is the code page as the script takes it, a number starting with 0x or a name, and the
// mark expected in byte 29 of the header.
class PythonWrites : public testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(PythonWrites, WeReadItAndWriteBackIntoIt)
{
    if (!pythonHasDbf())
        GTEST_SKIP() << "/usr/bin/python3 has no dbf module (Debian package python3-dbf); skipped.";
    const auto [codepage, mark] = GetParam();
    test::TempData d;
    const auto sample = test::sampleRows();
    QJsonArray input;
    for (const Row& r : sample)
        input.append(asInput(r));
    // An empty list is false in Python, so the script appends () and every field keeps its blank
    // filling. The "[1]" below flags the second record as deleted.
    input.append(QJsonArray()); // a blank row
    python({"write", d.table("fw"), codepage, QString::fromUtf8(QJsonDocument(input).toJson(QJsonDocument::Compact)),
            "[1]"});
    const QByteArray file = test::TempData::bytes(d.table("fw"));
    ASSERT_GT(file.size(), 32);
    // Checks what the rest relies on: that the other tool really wrote this table type and this
    // code page mark, so the reading below is tried on the intended kind of file.
    EXPECT_EQ(static_cast<unsigned char>(file[0]), 0x30);
    EXPECT_EQ(static_cast<unsigned char>(file[29]), mark);

    Database db(d.path());
    Table& t = db.table("fw");
    QJsonArray names;
    for (const auto& f : test::sampleFields())
        names.append(f.name);
    EXPECT_EQ(fieldNames(t), names);
    // What blank bytes must read as: empty texts, zero at each field's own scale, false and no
    // date.
    const Row blank{QString(), QString(), Decimal(0, 2), Decimal(0, 0), false, QDate(), QString()};
    // sample[1] is left out because it is deleted, yet the lines below still reach it by its
    // record number.
    EXPECT_EQ(t.rows(), (std::vector<Row>{sample[0], sample[2], sample[3], blank}));
    EXPECT_TRUE(t.at(1).deleted());
    EXPECT_EQ(t.at(1).text(test::kNote), QString());
    EXPECT_EQ(ourRecords(t), dump(d.table("fw"))["records"].toArray());

    // Our writes into its files: a new memo block after its last one, an appended row.
    {
        UnitOfWork u(db);
        // The long note goes to record 0, while record 2 already holds the same text written by
        // python3-dbf. A new block put over the old ones would spoil record 2, which the last
        // check would show.
        u.set(t, 0, test::kNote, test::longNote());
        u.append(t, expectedAfterOurChanges().back());
        u.commit();
    }
    const QJsonObject py = dump(d.table("fw"));
    // Four sample rows, the blank one and the one appended here; the deleted row still counts.
    EXPECT_EQ(py["count"].toInt(), 6);
    EXPECT_EQ(py["records"].toArray(), ourRecords(t)) << json(py["records"]).toStdString();
    EXPECT_EQ(t.at(0).text(test::kNote), test::longNote());
    EXPECT_EQ(t.at(2).text(test::kNote), test::longNote()); // its own long memo is untouched
}

INSTANTIATE_TEST_SUITE_P(CodePages, PythonWrites,
                         testing::Values(std::pair<const char*, int>{"0x7a", 0x7A},
                                         std::pair<const char*, int>{"cp936", 0x4D}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and no two alike. A third pair needs a name of its own here,
                             // since every index but 0 gets the second one.
                             return info.index == 0 ? std::string("Mark7A") : std::string("Cp936Mark4D");
                         });
