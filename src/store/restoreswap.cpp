/*
 * Works out from the directories present how far a swap got, and carries on from there; with none
 * of them left it changes nothing.
 */
#include "restoreswap.h"

#include "io.h"

#include <QString>

namespace tv::restoreswap {

void finish(const QString& officeDir)
{
    const auto at = [&](const char* name) -> QString { return officeDir + QLatin1Char('/') + QLatin1String(name); };
    const QString data = at("data"), unpacking = at(kUnpacking), ready = at(kReady), old = at(kOld);
    if (io::isDir(unpacking))
        io::removeTree(unpacking);
    if (io::isDir(ready)) {
        // Without data/ the stop fell between the two renames: kOld then holds the previous tree
        // and is kept until kReady is in place.
        if (io::isDir(data)) {
            if (io::isDir(old))
                io::removeTree(old);
            io::renameOver(data, old);
        }
        io::renameOver(ready, data);
    }
    if (io::isDir(old) && io::isDir(data))
        io::removeTree(old);
}

} // namespace tv::restoreswap
