// Feeds every file of the given directories through the table reader fuzzer's function: the
// seed corpus and every input that once made the reader fail. Ends non-zero on the first failure
// (which, under the sanitizers, is their report).
#include "readtable.h"

#include <QDirIterator>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        QDirIterator it(QString::fromLocal8Bit(argv[i]), QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
                return 1;
            }
            const QByteArray b = f.readAll();
            tv::fuzz::readTableInput(reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size()));
            ++inputs;
        }
    }
    std::printf("%d inputs read\n", inputs);
    return inputs > 0 ? 0 : 1;
}
