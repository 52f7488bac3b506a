/*
 * Reads, locks and saves files through POSIX calls, and reports failure as a status or as false
 * with a reason in words. Small helpers retry interrupted calls, finish partial reads and writes
 * and refuse links and special files; the public functions combine them. A save goes one of two
 * ways: into a temporary file that is then renamed over the old one, or straight over the bytes of
 * the existing file. FileLock keeps an open descriptor as its lock, so the lock lasts until
 * release closes it. The helpers leave the cause in errno or an error argument, which has to be
 * read before another call changes it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/file_store.h"

namespace {

std::string describe(const char* path, int error) {
    if (error == ELOOP) return std::string(path) + ": a symbolic link, not followed";
    return std::string(path) + ": " + std::strerror(error);
}

// What openRegular said, in words.
std::string describeOpen(const char* path, int error) {
    // openRegular answers EINVAL for a FIFO or device that it opened and then refused; the
    // system's own text, "Invalid argument", would tell the player nothing.
    return error == EINVAL ? std::string(path) + ": not a regular file" : describe(path, error);
}

// One read may return less than asked, so this goes on until the buffer is full or the file ends.
// A 60-byte file read into 100 bytes gives 60, then 0, and returns 60 with error still 0. On
// failure the bytes already read still count in the result.
std::size_t readUpTo(int fd, std::uint8_t* bytes, std::size_t size, int& error) {
    std::size_t done = 0;
    error = 0;
    while (done < size) {
        const ssize_t got = read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        // A write of nothing sets no errno, and trying again could loop forever; EIO gives the
        // caller a cause to describe.
        if (put == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// lstat looks at the link itself where stat would follow it. ELOOP alone does not prove a link at
// the end of the path: too many links among its folders give the same error.
bool isLink(const char* path) {
    struct stat info = {};
    return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

// Opening without blocking keeps a FIFO or a device from holding the game up;
// a link in place of the file fails with ELOOP.
int openRegular(const char* path, int flags, int& error) {
    const int fd = open(path, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno == ELOOP && isLink(path) ? ELOOP : errno;
        return -1;
    }
    struct stat info = {};
    // The check is made on the open descriptor, so it holds for the very file that is used
    // afterwards, even if the path is renamed meanwhile. A folder can be opened for reading, so it
    // has to be turned away here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// "save/a.dat" gives "save", "a.dat" gives "." and "/a.dat" gives "/", so the result can always be
// opened as a folder.
std::string folderOf(const char* path) {
    const std::string text(path);
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : text.substr(0, slash);
}

// Makes a rename in the folder survive a power cut.
void syncFolderOf(const char* path) {
    const int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A temporary file left by an interrupted save is replaced; O_EXCL never follows a planted link.
int createTemp(const char* tempPath, std::string& reason, mode_t mode = 0644) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int fd = open(tempPath, flags, mode);
    // Tried once more only after the old file is gone. If unlink fails, its errno is the one
    // reported.
    if (fd < 0 && errno == EEXIST && unlink(tempPath) == 0) fd = open(tempPath, flags, mode);
    if (fd < 0) reason = describe(tempPath, errno);
    return fd;
}

// The rename puts a new file in the old one's place, so the old mode is copied first: a file at
// 0664 stays 0664. With no regular file at the path, the mode from createTemp stands.
void keepPermissionsOf(const char* path, int fd) {
    struct stat info = {};
    if (lstat(path, &info) == 0 && S_ISREG(info.st_mode)) fchmod(fd, info.st_mode & 07777);
}

}  // namespace

// Reads at most capacity bytes; a longer file still counts as Read, with size equal to capacity. A
// missing file gets its own status and no reason, so a caller can treat it as an ordinary first
// start.
FileReadResult readFileStart(const char* path, std::uint8_t* bytes, std::size_t capacity) {
    FileReadResult result;
    int error = 0;
    const int fd = openRegular(path, O_RDONLY, error);
    if (fd < 0) {
        result.status = error == ENOENT  ? FileReadStatus::Missing
                        : error == ELOOP ? FileReadStatus::Link
                                         : FileReadStatus::Unreadable;
        if (error != ENOENT) result.reason = describeOpen(path, error);
        return result;
    }
    result.size = readUpTo(fd, bytes, capacity, error);
    close(fd);
    if (error != 0) {
        result.status = FileReadStatus::Unreadable;
        result.reason = describe(path, error);
        return result;
    }
    result.status = FileReadStatus::Read;
    return result;
}

bool isRegularFile(const char* path) {
    struct stat info = {};
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

LockStatus FileLock::acquire(const char* path, int waitMs, bool create) {
    // A lock still held from before is dropped first; flock would otherwise make a second open of
    // the same file wait for our own descriptor.
    release();
    const int fd = open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0) return errno == ELOOP && isLink(path) ? LockStatus::Link : LockStatus::CannotOpen;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // Tries first and looks at the clock afterwards, so a waitMs of 0 still gets one attempt. With
    // 12, attempts come at about 0, 5, 10 and 15 ms before TimedOut.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(fd);
            return LockStatus::CannotOpen;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            close(fd);
            return LockStatus::TimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    handle_ = fd;
    return LockStatus::Locked;
}

void FileLock::release() {
    // Makes a second release harmless: the number of a closed descriptor may already belong to
    // another file.
    if (handle_ == NoHandle) return;
    close(static_cast<int>(handle_));  // closing drops the lock
    handle_ = NoHandle;
}

// Until the rename, the old file is untouched, so a failed save leaves it whole. tempPath must be
// on the same file system as path, or the rename fails.
bool replaceFileDurably(const char* path, const char* tempPath, const std::uint8_t* bytes, std::size_t size,
                        std::string& reason, FileAccess access) {
    const bool secret = access == FileAccess::OwnerOnly;
    const int fd = createTemp(tempPath, reason, secret ? 0600 : 0644);
    if (fd < 0) return false;
    // An owner-only file stays at 0600 whatever mode the old one had; copying that mode could open
    // it to others.
    if (!secret) keepPermissionsOf(path, fd);
    // The bytes must reach the disk before the rename does, or a power cut could leave the new
    // name on an empty or partial file.
    bool written = writeAll(fd, bytes, size) && fsync(fd) == 0;
    if (!written) reason = describe(tempPath, errno);
    // Close runs in either case, but its error is reported only when no earlier one has filled
    // reason.
    if (close(fd) != 0 && written) {
        written = false;
        reason = describe(tempPath, errno);
    }
    if (written && std::rename(tempPath, path) != 0) {
        written = false;
        reason = describe(path, errno);
    }
    if (!written) {
        unlink(tempPath);
        return false;
    }
    syncFolderOf(path);
    return true;
}

// Keeps the same file, with its permissions, and never makes it longer. There is no temporary
// copy, so an interruption can leave old and new bytes mixed.
bool rewriteFileInPlace(const char* path, const std::uint8_t* bytes, std::size_t size, std::string& reason) {
    int error = 0;
    const int fd = openRegular(path, O_WRONLY, error);
    if (fd < 0) {
        reason = describeOpen(path, error);
        return false;
    }
    struct stat info = {};
    // For a size of 100, a file of 80 bytes is refused, and one of 120 is overwritten and then cut
    // to 100.
    if (fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(size)) {
        reason = std::string(path) + ": shorter than a whole record, left as it is";
        close(fd);
        return false;
    }
    const bool written = writeAll(fd, bytes, size) && ftruncate(fd, static_cast<off_t>(size)) == 0 && fsync(fd) == 0;
    if (!written) reason = describe(path, errno);
    const bool closed = close(fd) == 0;
    if (written && !closed) reason = describe(path, errno);
    return written && closed;
}
