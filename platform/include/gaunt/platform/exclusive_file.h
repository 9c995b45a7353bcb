#pragma once
// Output files that a program creates for itself, complete or absent: the
// bytes go into a temporary file in the target folder that has no name (or,
// where the file system cannot make unnamed files, a hidden name of its own),
// and only Close() gives it its final name, after the bytes are on disk. A
// run that stops, fails or is killed by any signal therefore never leaves a
// partial file under a final name, and nothing it leaves blocks a later run.
// The final name is taken by a hard link, which never replaces an existing
// entry (not even one that appeared while the file was being written).
//
// The disk starts on the bytes as they are written (each MiB, and the rest
// once the file is complete), so that little is left to wait for when the
// file is published. The name is taken only after the file's data are on
// disk: after a power loss the name is either absent or names the complete
// file. Making the new name itself survive a power loss takes one more
// flush, of the folder; a caller that publishes many files into one folder
// may do that once for all of them (FlushFolder).
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

#include <gaunt/platform/exception.h>

namespace gaunt::platform {

// An input/output failure; the message names the file and the reason, e.g.
// "Could not write file Tessaly_20_5.dat: File too large".
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Whether Close() also flushes the folder, so that the new name survives a
// power loss: at once, or later, once for many files, by the caller.
enum class FolderFlush { AtClose, ByCaller };

class ExclusiveFile {
public:
    // Starts the file in the folder of `path`. Throws EInOutError when an
    // entry of that name exists (a folder too), when this process is already
    // writing a file of that name, or when the folder cannot take the file.
    explicit ExclusiveFile(std::string path);
    // The same in a folder the caller holds open (O_RDONLY, or O_PATH where
    // the folder can be written into but not listed): `name` is a plain name
    // within it, `path` what messages call the file. The file keeps a
    // descriptor of that folder of its own, so that it is created, checked
    // and named in the folder opened, whatever happens to the folder's path
    // meanwhile (a rename, a symbolic link put in its place): a writer of
    // many files that opens the folder once puts every one of them there.
    ExclusiveFile(int folderFd, std::string name, std::string path);
    // A file that was never published is dropped; a published one stays.
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    // Writes all count bytes or throws EInOutError. The final name does not
    // appear before Close().
    void Write(const unsigned char* bytes, std::size_t count);
    // Says that every byte is written: the disk starts on the last of them
    // at once, so that a Close() that follows later (on another thread,
    // after other files) finds little to wait for, and the flushes of
    // several files completed together are committed together. No Write
    // may follow. Optional; never fails.
    void Complete() noexcept;
    // Flushes the file to disk and publishes it under its final name; throws
    // EInOutError when that fails, also when an entry of the name appeared
    // meanwhile ("already exists": that entry is kept, this file dropped).
    // With FolderFlush::ByCaller the folder is not flushed here: the caller
    // calls FlushFolder once it has published its files, before it tells
    // anyone that they are safe.
    void Close(FolderFlush folderFlush = FolderFlush::AtClose);
    // Drops the file: before Close() nothing ever had the final name; after
    // it the name is removed, but only while it still refers to this file
    // (never a directory, never a file that took its place). Never fails.
    void Discard() noexcept;

private:
    [[noreturn]] void Fail(const char* operation, int error);
    void Open();
    void StartIn();
    void Publish(FolderFlush folderFlush);
    void DropUnpublished() noexcept;
    void RemoveHiddenName() noexcept;
    void Unregister() noexcept;
    void StartWriteback() noexcept;

    std::string path_;
    std::string name_;            // the final name within its folder
    std::string hiddenName_;      // the temporary name, when the file has one
    int folderFd_ = -1;           // the folder, whatever happens to its path
    bool canFlushFolder_ = true;  // the folder could be opened for reading
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    dev_t folderDevice_ = 0;
    ino_t folderInode_ = 0;
    std::uint64_t flushedBytes_ = 0;  // handed to the disk already
    std::uint64_t pendingBytes_ = 0;  // written after those
    bool registered_ = false;         // the final name is in this process's list
    bool complete_ = false;           // every byte written (Complete)
    bool published_ = false;
};

// Whether `path` is taken: an entry other than a folder exists under it
// (symbolic links followed), or this process is writing a file that will be
// published under it. Existence tests of the programs use this, so that a
// run nested inside another one's message pump sees the file in progress.
bool FileNameTaken(const std::string& path);

// Makes the names published into `folder` survive a power loss (a flush of
// the folder's entries). Throws EInOutError naming the folder and the
// reason; does nothing where the folder cannot be read or its file system
// does not flush folders.
void FlushFolder(const std::string& folder);
// The same for a folder held open; `folder` names it in the message. Does
// nothing for a descriptor opened O_PATH (a folder that cannot be read).
void FlushFolder(int folderFd, const std::string& folder);

}  // namespace gaunt::platform
