#pragma once
#include "schema.h"

#include <QString>
#include <QStringList>

namespace tv {

class Table;

// Why the fields of `t` do not hold what `def` asks (a field missing, or of another kind), in
// the operator's words naming the table as `shown`; empty when they do.
QString fieldFault(const Table& t, const schema::TableDef& def, const QString& shown);

// Makes every work table of the directory `dir` that is there but cannot be read whole, or
// lacks a field, again: empty, with its fields. Returns the paths made. A work table is filled
// afresh before each use, so a torn one (a power cut while it was rewritten) loses nothing.
QStringList remakeDamagedWorkTables(const QString& dir);

} // namespace tv
