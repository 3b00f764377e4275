/*
 * Compares the fields of a table with its schema definition, and replaces work tables that fail
 * with empty ones. remakeDamagedWorkTables passes each matching file to damaged(), which opens it
 * and asks fieldFault; a store error on opening counts as damage too.
 */
#include "worktables.h"

#include "database.h"
#include "storeerror.h"
#include "table.h"

#include <QDir>

namespace tv {

namespace {

// Numeric and Float pass for each other; other kinds must match exactly.
bool sameKind(FieldKind a, FieldKind b)
{
    const auto numeric = [](FieldKind k) { return k == FieldKind::Numeric || k == FieldKind::Float; };
    return a == b || (numeric(a) && numeric(b));
}

bool damaged(const QString& path, const schema::TableDef& def)
{
    try {
        // Destroyed on return, so this object no longer exists when the caller creates a new file
        // at the same path.
        const Table t(path, def.name, false);
        return !fieldFault(t, def, def.name).isEmpty();
    } catch (const StoreError&) {
        return true;
    }
}

} // namespace

QString fieldFault(const Table& t, const schema::TableDef& def, const QString& shown)
{
    for (const FieldDef& f : def.fields) {
        // Looked up by name: the order of the fields and extra ones do not matter.
        const int i = t.fieldOrMinus1(f.name);
        if (i < 0)
            return QStringLiteral("表 %1 中没有字段 %2。").arg(shown, f.name);
        if (!sameKind(t.fields()[std::size_t(i)].kind, f.kind))
            return QStringLiteral("表 %1 的字段 %2 类型不对。").arg(shown, f.name);
    }
    return {};
}

QStringList remakeDamagedWorkTables(const QString& dir)
{
    QStringList made;
    for (const schema::TableDef& def : schema::dataTables()) {
        if (!def.work)
            continue;
        // Found by name as the store finds tables: upper-case names included.
        for (const QString& hit : QDir(dir).entryList({def.name + QStringLiteral(".dbf")}, QDir::Files)) {
            const QString path = dir + QLatin1Char('/') + hit;
            if (damaged(path, def)) {
                Database::createTableFile(path, def.fields, {});
                made << path;
            }
        }
    }
    return made;
}

} // namespace tv
