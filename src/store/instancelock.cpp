#include "instancelock.h"

#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tv {

InstanceLock::InstanceLock(const QString& officeDir) : path_(officeDir + QLatin1Char('/') + fileName()) {}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool InstanceLock::acquire()
{
    if (fd_ >= 0)
        return true;
    // Opening without O_TRUNC and never writing: a second start changes nothing on disk.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return true; // a read-only office directory cannot hold the lock; start-up reports that itself
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace tv
