#include "shell/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

void (*BeforeWholeFileRename)(const std::string& temporaryPath) = nullptr;

namespace {

namespace fs = std::filesystem;

// Closes the descriptor it holds when it goes out of scope.
struct Descriptor {
    int Fd;
    explicit Descriptor(int fd) : Fd(fd) {}
    ~Descriptor() {
        if (Fd >= 0) close(Fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // A failed close can be the first news of a failed write: its result counts.
    bool Close() {
        int fd = Fd;
        Fd = -1;
        return fd < 0 || close(fd) == 0;
    }
};

bool WriteAt(int fd, const char* data, size_t size, off_t offset) {
    while (size > 0) {
        ssize_t written = pwrite(fd, data, size, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;  // a full disk, a file size limit, an I/O error
        data += written;
        size -= static_cast<size_t>(written);
        offset += written;
    }
    return true;
}

// The folder a file is in, as open takes it: "." for a bare name, which lives in the working folder.
std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

// Follows symbolic links at the end of the path, so that the new text replaces what the link points
// to and the link stays. A missing end (no file yet, or a dangling link) is where the file is made.
bool FollowLinks(std::string path, std::string& target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) {
            target = path;
            return errno == ENOENT;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = path;
            return true;
        }
        std::string link(4096, '\0');
        ssize_t length = readlink(path.c_str(), &link[0], link.size());
        if (length <= 0 || static_cast<size_t>(length) >= link.size()) return false;
        link.resize(static_cast<size_t>(length));
        path = (fs::path(path).parent_path() / link).string();  // an absolute link replaces the whole
    }
    return false;  // a loop of links
}

// The name a writer of target gives its temporary files, up to the number that tells them apart.
std::string TemporaryStem(const std::string& target, pid_t pid) {
    return "." + fs::path(target).filename().string() + ".new-" + std::to_string(pid) + "-";
}

// A decimal number as a writer prints one: digits, no leading zero unless it is "0".
bool ReadNumber(const std::string& text, size_t begin, size_t end, long long& value) {
    if (begin >= end || end - begin > 10 || (text[begin] == '0' && end - begin > 1)) return false;
    value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The process id in a name of the pattern ".NAME.new-PID-N" for target's NAME, or 0.
pid_t WriterOf(const std::string& entry, const std::string& target) {
    const std::string stem = TemporaryStem(target, 0);
    const std::string lead = stem.substr(0, stem.size() - 2);  // ".NAME.new-"
    if (entry.compare(0, lead.size(), lead) != 0) return 0;
    size_t dash = entry.find('-', lead.size());
    long long pid = 0, number = 0;
    if (dash == std::string::npos || !ReadNumber(entry, lead.size(), dash, pid) ||
        !ReadNumber(entry, dash + 1, entry.size(), number) || pid <= 0 || pid > INT_MAX)
        return 0;
    return static_cast<pid_t>(pid);
}

// Removes what writers of target that were killed before their rename left in its folder. A process
// that cannot be signalled but exists (EPERM) still runs; a reused id keeps a file that later writers
// remove once that process has ended.
void RemoveStaleTemporaries(const std::string& target) {
    int folderFd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    DIR* listing = fdopendir(folderFd);
    if (!listing) {
        close(folderFd);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        pid_t pid = WriterOf(name, target);
        if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat info;
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode) && info.st_uid == geteuid()) stale.push_back(name);
    }
    // Removing a name never follows a link, whatever was put there since it was looked at.
    for (const std::string& name : stale) unlinkat(folderFd, name.c_str(), 0);
    closedir(listing);
}

// Creates a new, empty file beside target whose name no other writer uses; -1 with errno set when
// the folder takes no new file.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temporary) {
    const std::string stem = (fs::path(target).parent_path() / TemporaryStem(target, getpid())).string();
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + std::to_string(counter++);
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Makes the rename itself survive a power cut; some file systems cannot sync a folder, which costs
// nothing but that guarantee.
void SyncFolderOf(const std::string& target) {
    int fd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// For a folder that takes no new file. Not atomic, so written in the order that keeps the old text
// whole when the disk fills: first the part beyond the old end (cut off again if that fails), then the
// rest over the old bytes, which needs no new room.
bool RewriteInPlace(Descriptor& file, const std::string& text, off_t oldSize) {
    size_t old = static_cast<size_t>(oldSize);
    if (text.size() > old && !WriteAt(file.Fd, text.data() + old, text.size() - old, oldSize)) {
        [[maybe_unused]] bool cut = ftruncate(file.Fd, oldSize) == 0;
        return false;
    }
    if (!WriteAt(file.Fd, text.data(), std::min(text.size(), old), 0)) return false;
    if (text.size() < old && ftruncate(file.Fd, static_cast<off_t>(text.size())) != 0) return false;
    return fsync(file.Fd) == 0 && file.Close();
}

}  // namespace

bool ReplaceWholeFile(const std::string& path, const std::string& text) {
    std::string target;
    if (!FollowLinks(path, target)) return false;
    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists && !S_ISREG(old.st_mode)) return false;

    // A file made read-only is left alone, though its folder would let a rename replace it. The
    // probe opens without truncating and never blocks.
    Descriptor inPlace(-1);
    if (exists) {
        inPlace.Fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (inPlace.Fd < 0) return false;
    }

    RemoveStaleTemporaries(target);
    std::string temporary;
    Descriptor file(CreateTemporary(target, exists ? 0600 : 0666, temporary));
    if (file.Fd < 0) {
        bool folderRefuses = errno == EACCES || errno == EPERM || errno == EROFS;
        return exists && folderRefuses && RewriteInPlace(inPlace, text, old.st_size);
    }
    inPlace.Close();

    bool written = true;
    if (exists) {
        // Root replacing a player's file keeps it the player's; others cannot give files away and
        // keep the file as theirs.
        if (old.st_uid != geteuid() || old.st_gid != getegid()) {
            [[maybe_unused]] bool given = fchown(file.Fd, old.st_uid, old.st_gid) == 0;
        }
        written = fchmod(file.Fd, old.st_mode & 07777) == 0;
    }
    written = written && WriteAt(file.Fd, text.data(), text.size(), 0) && fsync(file.Fd) == 0;
    written = file.Close() && written;
    if (written && BeforeWholeFileRename) BeforeWholeFileRename(temporary);
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(target);
    return true;
}

bool MakeFolders(const std::string& folder, unsigned mode) {
    fs::path path(folder);
    if (!path.has_filename()) path = path.parent_path();  // "a/b/" names the folder a/b
    if (path.empty()) return true;                        // the working folder
    struct stat info;
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (errno != ENOENT) return false;
    if (path.has_relative_path() && !MakeFolders(path.parent_path().string(), mode)) return false;
    if (mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return true;
    // Another writer may have made it meanwhile.
    return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }
