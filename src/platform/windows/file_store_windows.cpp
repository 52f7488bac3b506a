/*
 * Reads, locks and writes files through the Win32 API, taking UTF-8 paths and returning failures
 * as a status or a line of text. Reading and rewriting in place both open through openRegular,
 * which turns away links, folders and devices before a byte moves. A whole new content goes to a
 * temporary file first and is then moved over the old one. FileLock keeps its open handle between
 * acquire and release, and that handle is what holds the lock.
 */
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/file_store.h"
#include "platform/windows/utf8_paths.h"

namespace {

std::string describe(const char* path, DWORD error) { return std::string(path) + ": " + windowsErrorText(error); }

// A missing parent folder counts as a missing file too, so a first start without the folder is no
// read error.
bool isMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Other handles may read, write, rename or delete the file meanwhile, so several processes can
// have the lock file open at once and compete for the lock itself.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool isFolder(const char* path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a path that does not
    // exist would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A symbolic link, a junction or any other reparse point: never followed.
constexpr DWORD LinkError = ERROR_CANT_RESOLVE_FILENAME;
bool isLink(const char* path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A device or a pipe under a file's name is never taken for the file, nor is a link.
HANDLE openRegular(const char* path, DWORD access, DWORD creation, std::string& reason, DWORD& error) {
    if (isLink(path)) {
        error = LinkError;
        reason = std::string(path) + ": a symbolic link, not followed";
        return INVALID_HANDLE_VALUE;
    }
    if (isFolder(path)) {
        error = ERROR_DIRECTORY;
        // The same words as on Linux, so a player's report reads alike on both.
        reason = std::string(path) + ": Is a directory";
        return INVALID_HANDLE_VALUE;
    }
    // With FILE_FLAG_OPEN_REPARSE_POINT a link that appears after the check above is opened
    // itself, not its target.
    HANDLE file = CreateFileW(widePath(path).c_str(), access, ShareAll, nullptr, creation,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        reason = describe(path, error);
        return file;
    }
    // A name such as NUL opens without error, so the kind can only be told from the handle.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        error = ERROR_INVALID_PARAMETER;
        reason = std::string(path) + ": not a regular file";
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

bool writeAll(HANDLE file, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // WriteFile counts in 32 bits, so a large buffer goes in pieces of at most 1 GiB: 2.5 GiB
        // is written as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(size - done > (1u << 30) ? (1u << 30) : size - done);
        DWORD put = 0;
        // A call that succeeds but writes nothing would otherwise repeat forever.
        if (!WriteFile(file, bytes + done, chunk, &put, nullptr) || put == 0) return false;
        done += put;
    }
    return true;
}

// A temporary file left by an interrupted save is replaced; CREATE_NEW never
// writes through a link someone planted.
HANDLE createTemp(const char* tempPath, std::string& reason) {
    const std::wstring wide = widePath(tempPath);
    // Share mode 0 keeps others from opening the file while it is half written.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // One retry, and only once the old file is gone. If deleting fails, the reason below carries
    // the error of the delete.
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS && DeleteFileW(wide.c_str())) {
        file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) reason = describe(tempPath, GetLastError());
    return file;
}

}  // namespace

// Fills bytes with at most capacity bytes from the front of the file. A longer file is cut there
// and still reported as Read, so size equal to capacity may mean there was more.
FileReadResult readFileStart(const char* path, std::uint8_t* bytes, std::size_t capacity) {
    FileReadResult result;
    DWORD error = 0;
    HANDLE file = openRegular(path, GENERIC_READ, OPEN_EXISTING, result.reason, error);
    if (file == INVALID_HANDLE_VALUE) {
        result.status = isMissingError(error) ? FileReadStatus::Missing
                        : error == LinkError  ? FileReadStatus::Link
                                              : FileReadStatus::Unreadable;
        // A missing file is an ordinary case for callers, so it carries no message.
        if (result.status == FileReadStatus::Missing) result.reason.clear();
        return result;
    }
    std::size_t done = 0;
    bool failed = false;
    while (done < capacity) {
        DWORD got = 0;
        const DWORD chunk = static_cast<DWORD>(capacity - done > (1u << 30) ? (1u << 30) : capacity - done);
        if (!ReadFile(file, bytes + done, chunk, &got, nullptr)) {
            failed = true;
            result.reason = describe(path, GetLastError());
            break;
        }
        // Success with zero bytes is the end of the file.
        if (got == 0) break;
        done += got;
    }
    CloseHandle(file);
    // After a failed read, size still counts the bytes that arrived before it.
    result.size = done;
    result.status = failed ? FileReadStatus::Unreadable : FileReadStatus::Read;
    return result;
}

// A device (NUL, CON, a pipe) has no folder bit either: only a file on a disk counts.
bool isRegularFile(const char* path) {
    // Access 0 asks only for the file's attributes, not its contents. Folders open only with
    // FILE_FLAG_BACKUP_SEMANTICS; they are then refused by their attribute.
    HANDLE file =
        CreateFileW(widePath(path).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) != 0 &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(file);
    return regular;
}

// Tries for an exclusive lock until waitMs has passed; a lock already held by this object is
// dropped first. The deadline is checked after a try, so waitMs 0 still makes one attempt, and 12
// makes tries at about 0, 5, 10 and 15 ms.
LockStatus FileLock::acquire(const char* path, int waitMs, bool create) {
    release();
    if (isLink(path)) return LockStatus::Link;
    HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr,
                              create ? OPEN_ALWAYS : OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LockStatus::CannotOpen;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        OVERLAPPED start = {};
        // One byte at offset 0 stands for the whole file. The call returns at once when another
        // handle holds it, which leaves the waiting to this loop.
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) break;
        // These two errors mean the lock is taken; others would not pass with waiting.
        if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) {
            CloseHandle(file);
            return LockStatus::CannotOpen;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            CloseHandle(file);
            return LockStatus::TimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return LockStatus::Locked;
}

void FileLock::release() {
    // Makes a second release harmless, and lets acquire call it without a check.
    if (handle_ == NoHandle) return;
    CloseHandle(reinterpret_cast<HANDLE>(handle_));  // closing drops the lock
    handle_ = NoHandle;
}

// The records folder is in the player's own profile, which others cannot read already.
bool replaceFileDurably(const char* path, const char* tempPath, const std::uint8_t* bytes, std::size_t size,
                        std::string& reason, FileAccess) {
    HANDLE file = createTemp(tempPath, reason);
    if (file == INVALID_HANDLE_VALUE) return false;
    // The data must reach the disk before the move below, or a power cut could leave the final
    // name on a file without its contents.
    bool written = writeAll(file, bytes, size) && FlushFileBuffers(file);
    // Taken before CloseHandle, which may change the last error.
    if (!written) reason = describe(tempPath, GetLastError());
    // The temporary file was opened without sharing, so it cannot be moved until this handle is
    // closed.
    CloseHandle(file);
    if (written && !MoveFileExW(widePath(tempPath).c_str(), widePath(path).c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = false;
        reason = describe(path, GetLastError());
    }
    // On failure the old file at path stays as it was and the partial copy goes.
    if (!written) DeleteFileW(widePath(tempPath).c_str());
    return written;
}

// Overwrites the existing file from its start instead of swapping in a new one, and never creates
// it.
bool rewriteFileInPlace(const char* path, const std::uint8_t* bytes, std::size_t size, std::string& reason) {
    DWORD error = 0;
    HANDLE file = openRegular(path, GENERIC_WRITE, OPEN_EXISTING, reason, error);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER length = {};
    // Checked before the first write, since the old contents are not kept anywhere once writing
    // begins.
    if (!GetFileSizeEx(file, &length) || length.QuadPart < static_cast<LONGLONG>(size)) {
        reason = std::string(path) + ": shorter than a whole record, left as it is";
        CloseHandle(file);
        return false;
    }
    // SetEndOfFile cuts at the write position: 300 bytes written over a file of 500 leave a file
    // of 300.
    const bool written = writeAll(file, bytes, size) && SetEndOfFile(file) && FlushFileBuffers(file);
    if (!written) reason = describe(path, GetLastError());
    CloseHandle(file);
    return written;
}
