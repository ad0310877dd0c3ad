/*
 * Turns an operating system error number into an exception that carries a cause code, the number
 * itself and the path. FromErrno picks the cause through CauseFromErrno, and the constructor has
 * Describe build the text, so ENOENT on a.txt gives "file error 2 (No such file or directory):
 * a.txt".
 */
#include "platform/FileError.h"

#include <cerrno>
#include <cstring>

namespace {

std::string Describe(int cause, int osError, const std::filesystem::path& path)
{
    std::string text = "file error " + std::to_string(cause);
    if (osError != 0) {
        text += " (";
        text += std::strerror(osError);
        text += ")";
    }
    if (!path.empty())
        text += ": " + path.string();
    return text;
}

} // namespace

// The base class is initialised before the members, so Describe still reads the path before path_
// takes it by move.
FileError::FileError(int cause, int osError, std::filesystem::path path)
    : std::runtime_error(Describe(cause, osError, path)), cause_(cause), osError_(osError),
      path_(std::move(path))
{
}

int FileError::CauseFromErrno(int osError)
{
    switch (osError) {
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
        return removeCurrentDir;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case ETXTBSY:
    case EAGAIN:
        return sharingViolation;
    case ENOLCK:
    case EDEADLK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    // A number without a case, 0 included, becomes genericException, not none.
    default:
        return genericException;
    }
}

FileError FileError::FromErrno(int osError, std::filesystem::path path)
{
    return FileError(CauseFromErrno(osError), osError, std::move(path));
}
