// The few file operations that keep a small file safe from crashes, power
// cuts and a second copy of the game: an advisory lock, a durable replace and
// an in-place rewrite. One implementation per operating system; everything
// else about what goes into the files lives with the code that owns them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// None of these operations follows a symbolic link (or, on Windows, any other
// reparse point) in place of the file: someone who may write in the folder
// could point it at another of the player's files.
enum class FileReadStatus {
    Read,        // size bytes were read (fewer than asked when the file is shorter)
    Missing,     // there is no such file
    Unreadable,  // something is there but cannot be read: no permission, a directory, a device, an I/O error
    Link,        // a link is there, not followed; replacing it (replaceFileDurably) leaves its target alone
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Missing;
    std::size_t size = 0;
    std::string reason;  // why it is Unreadable, in a few words
};

// Reads the first capacity bytes of a regular file.
FileReadResult readFileStart(const char* path, std::uint8_t* bytes, std::size_t capacity);

bool isRegularFile(const char* path);

enum class LockStatus { Locked, TimedOut, CannotOpen, Link };

// An advisory lock on a file of its own, shared by every process that uses the
// same path; released by release(), the destructor or the end of the process.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file when it is missing and create is set; gives up after waitMs milliseconds.
    LockStatus acquire(const char* path, int waitMs, bool create = true);
    void release();
    bool held() const { return handle_ != NoHandle; }

private:
    static constexpr std::intptr_t NoHandle = -1;
    std::intptr_t handle_ = NoHandle;
};

// Writes the bytes to tempPath, forces them to the disk and renames the result
// over path, so that path is always either the old file or the new one whole.
// The temporary file is made anew (a file or link left in its place is removed
// first, never written through). The new file keeps the old one's permissions.
// On failure the old file is untouched, no temporary file is left and reason says why.
// OwnerOnly makes a file only its owner may read or write (a secret), from its first byte.
enum class FileAccess { AsBefore, OwnerOnly };
bool replaceFileDurably(const char* path, const char* tempPath, const std::uint8_t* bytes, std::size_t size,
                        std::string& reason, FileAccess access = FileAccess::AsBefore);

// Overwrites the first size bytes of path, a regular file already at least that
// long, forces them to the disk and cuts off anything after them. For folders
// in which no new file can be made: a file that is missing, shorter (a full
// disk could leave it torn) or a link is left as it was.
bool rewriteFileInPlace(const char* path, const std::uint8_t* bytes, std::size_t size, std::string& reason);
