#include "tablecheck.h"

#include "archive.h"

#include "store/io.h"
#include "store/schema.h"
#include "store/scramble.h"
#include "store/storeerror.h"
#include "store/table.h"
#include "store/worktables.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace bfhf {

namespace {

using tv::StoreError;
using tv::schema::TableDef;

[[noreturn]] void damaged(const QString& why) { throw Damaged(std::string(kDamaged) + why.toStdString()); }

class Checker {
public:
    explicit Checker(const std::filesystem::path& tree) : root_(QFile::decodeName(tree.c_str())) {}

    void run()
    {
        // A work table holds nothing a restore needs: a damaged one is made again, empty.
        try {
            tv::remakeDamagedWorkTables(root_);
        } catch (const StoreError& e) {
            throw Failure(e.message().toStdString());
        }
        checkDir(root_, tv::schema::dataTables(), QStringLiteral("data"));
        static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
        for (const QString& d : QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (year.match(d).hasMatch())
                checkDir(root_ + QLatin1Char('/') + d, tv::schema::yearlyTables(), QStringLiteral("data/") + d);
    }

private:
    void checkDir(const QString& dir, const std::vector<TableDef>& defs, const QString& shownDir)
    {
        for (const TableDef& def : defs) {
            const QString file = def.name + QStringLiteral(".dbf");
            // Found by name as the store finds tables: upper-case names included.
            const QStringList hits = QDir(dir).entryList({file}, QDir::Files);
            if (hits.isEmpty() && def.required())
                damaged(QStringLiteral("备份中缺少表 %1/%2。").arg(shownDir, file));
            for (const QString& hit : hits)
                checkTable(dir + QLatin1Char('/') + hit, def, shownDir + QLatin1Char('/') + hit);
        }
    }

    void checkTable(const QString& path, const TableDef& def, const QString& shown)
    {
        // gly.dbf may have been packed in its scrambled form: its plain form is what the
        // start-up will read, so that is checked, from a copy beside the tree's tables.
        QString readFrom = path;
        if (def.name == QStringLiteral("gly")) {
            QByteArray bytes;
            try {
                bytes = tv::io::File(path, tv::io::File::Mode::ReadOnly).readAt(0, QFileInfo(path).size());
                if (!bytes.isEmpty() && tv::scramble::isScrambled(static_cast<unsigned char>(bytes[0]))) {
                    readFrom = path + QStringLiteral(".plain.tvtmp");
                    tv::io::File(readFrom, tv::io::File::Mode::Create).writeAt(0, tv::scramble::mapped(bytes));
                }
            } catch (const StoreError& e) {
                throw Failure(e.message().toStdString());
            }
        }
        QString fault;
        try {
            const tv::Table t(readFrom, def.name, false);
            fault = tv::fieldFault(t, def, shown);
            if (fault.isEmpty())
                readMemos(t);
        } catch (const StoreError& e) {
            fault = QString(e.message())
                        .replace(QDir::toNativeSeparators(readFrom), shown)
                        .replace(QDir::toNativeSeparators(root_), QStringLiteral("data"));
        }
        if (readFrom != path)
            QFile::remove(readFrom);
        if (!fault.isEmpty())
            damaged(fault);
    }

    // Every memo value of the live rows, so that a memo file cut short or missing is found.
    static void readMemos(const tv::Table& t)
    {
        std::vector<int> memos;
        for (int i = 0; i < int(t.fields().size()); ++i)
            if (t.fields()[std::size_t(i)].kind == tv::FieldKind::Memo)
                memos.push_back(i);
        if (memos.empty())
            return;
        t.memo();
        t.scan([&](const tv::RecordView& r) {
            for (int i : memos)
                r.text(i);
        });
    }

    QString root_;
};

} // namespace

void checkTables(const std::filesystem::path& tree) { Checker(tree).run(); }

} // namespace bfhf
