#pragma once
// Readable GoogleTest output for the store's value types. Include it in every test file of an
// executable: the printers are templates, and one file without them would print bytes for all.
#include "store/value.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "0x" << b.toHex().toStdString(); }
inline void PrintTo(const QDate& d, std::ostream* os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : "(blank date)");
}

namespace tv {
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString().toStdString(); }
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toString().toStdString(); }
} // namespace tv
