// Feeds every file of the given directories through one fuzzer's function: the seed corpus and
// every input that once made it fail. Ends non-zero on the first failure (which, under the
// sanitizers, is their report). A directory that is missing or empty adds no inputs.
//   fuzz_replay table|archive <directory>...
#include "readarchive.h"
#include "readtable.h"

#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    using Reader = void (*)(const std::uint8_t*, std::size_t);
    Reader read = nullptr;
    if (argc >= 2 && std::strcmp(argv[1], "table") == 0)
        read = tv::fuzz::readTableInput;
    else if (argc >= 2 && std::strcmp(argv[1], "archive") == 0)
        read = tv::fuzz::checkArchiveInput;
    if (!read) {
        std::fprintf(stderr, "usage: fuzz_replay table|archive <directory>...\n");
        return 2;
    }
    int inputs = 0;
    for (int i = 2; i < argc; ++i) {
        QDirIterator it(QString::fromLocal8Bit(argv[i]), QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
                return 1;
            }
            const QByteArray b = f.readAll();
            read(reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size()));
            ++inputs;
        }
    }
    std::printf("%d inputs read\n", inputs);
    return inputs > 0 ? 0 : 1;
}
