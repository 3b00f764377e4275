#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>

namespace tv::crash {

// python3-dbf reading every table of a program directory, in one python process kept for the
// whole run.
class PythonDbf {
public:
    PythonDbf();
    ~PythonDbf();

    struct Result {
        std::map<QString, int> liveRows; // by path relative to data/
        QStringList errors;
    };
    Result check(const QString& programDir);

private:
    QProcess python_;
};

} // namespace tv::crash
