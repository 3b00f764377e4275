#pragma once
#include <cerrno>
#include <cstring>

namespace tv {

// Why a file operation failed, in the operator's words (UTF-8): the reasons an office meets
// (a full disk, a read-only directory, a missing file) in Chinese, any other as the system says it.
inline const char* errnoReason(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return "磁盘空间不足";
    case EROFS:
    case EACCES:
    case EPERM:
        return "没有写入权限(目录或文件只读)";
    case ENOENT:
        return "文件不存在";
    default:
        return std::strerror(err);
    }
}

} // namespace tv
