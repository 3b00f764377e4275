/*
 * Talks to one long-lived Python process, one request at a time: a directory path goes out as a
 * line, and reply lines are read until END. Closing the process's input ends the conversation. A
 * failed start or a silent process throws.
 */
#include "pythondbf.h"

#include <stdexcept>

namespace tv::crash {

PythonDbf::PythonDbf()
{
    python_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    python_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TARVELO_DBFCHECK_PY)});
    if (!python_.waitForStarted())
        throw std::runtime_error("cannot start /usr/bin/python3");
}

PythonDbf::~PythonDbf()
{
    python_.closeWriteChannel();
    if (!python_.waitForFinished(5000))
        python_.kill();
}

PythonDbf::Result PythonDbf::check(const QString& programDir)
{
    python_.write(programDir.toUtf8() + '\n');
    Result out;
    for (;;) {
        // The 30 seconds start anew whenever output arrives, so they limit a silence and not the
        // whole check.
        while (!python_.canReadLine())
            if (!python_.waitForReadyRead(30000))
                throw std::runtime_error("python3-dbf check stopped answering");
        const QString line = QString::fromUtf8(python_.readLine()).trimmed();
        if (line == u"END")
            return out;
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 3 && parts[0] == u"T")
            out.liveRows[parts[1]] = parts[2].toInt();
        else
            out.errors << line.mid(2);
    }
}

} // namespace tv::crash
