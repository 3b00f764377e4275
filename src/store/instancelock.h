#pragma once
#include <QString>

namespace tv {

// One copy of the program per office directory. The lock is an exclusive lock held on a file
// beside the data directory; the operating system drops it when the process ends in any way,
// so a killed program never blocks the next start.
class InstanceLock {
public:
    explicit InstanceLock(const QString& officeDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another process holds the lock.
    bool acquire();
    static QString fileName() { return QStringLiteral("tarvelo.lock"); }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace tv
