#include "platform/WholeFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <random>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The file the bytes are for: a symbolic link is followed, so that the link
// stays and its file gets the bytes.
std::filesystem::path Target(const std::filesystem::path& path) {
    std::error_code failure;
    if (!std::filesystem::is_symlink(path, failure))
        return path;
    const std::filesystem::path followed = std::filesystem::canonical(path, failure);
    return failure ? path : followed;
}

// The part names of CreateBeside: "." + the file's name + kPartMarker + the
// process id, a count and a random number below a million, joined by "-".
// The marker keeps the sweep off names a person gives files (".notes.2025-01-07").
constexpr std::string_view kPartMarker = ".morvane-part-";
constexpr std::size_t kRandomDigits = 6;

// Takes a number of at most `digits` decimal digits, and the '-' after it
// when `last` is false, from the front of text.
bool TakeNumber(std::string_view& text, std::size_t digits, bool last, unsigned long long& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    const std::size_t length = std::size_t(stop - text.data());
    if (error != std::errc() || length == 0 || length > digits || text[0] == '+' || text[0] == '-')
        return false;
    text.remove_prefix(length);
    if (last)
        return text.empty();
    if (text.empty() || text[0] != '-')
        return false;
    text.remove_prefix(1);
    return true;
}

// The process id of "<process id>-<count>-<random>"; 0 for any other text.
pid_t WriterOf(std::string_view rest) {
    unsigned long long pid = 0;
    unsigned long long count = 0;
    unsigned long long random = 0;
    if (!TakeNumber(rest, 10, false, pid) || !TakeNumber(rest, 10, false, count)
        || !TakeNumber(rest, kRandomDigits, true, random))
        return 0;
    return pid > 0 && pid <= INT_MAX ? pid_t(pid) : 0;
}

bool EndsWithNoCase(std::string_view name, std::string_view ending) {
    return name.size() > ending.size()
        && std::equal(ending.rbegin(), ending.rend(), name.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a))
                   == std::tolower(static_cast<unsigned char>(b));
           });
}

// The files an older Morvane's saves wrote, whose part files had no marker:
// robots, playgrounds, result bundles, models of the user's library and the
// settings.
bool IsOurKind(std::string_view file) {
    for (const std::string_view ending : { ".rob", ".pla", ".3d", ".ive", ".osg" }) {
        if (EndsWithNoCase(file, ending))
            return true;
    }
    return file == "Settings.dat";
}

// The process that wrote a part file of `file` (of any file when empty)
// under this name, as CreateBeside names them, or as an older Morvane named
// them beside a file of our kinds (".<file>.<process id>-<count>-<random>");
// 0 for any other name.
pid_t PartFileWriter(std::string_view name, std::string_view file) {
    if (name.size() < 2 || name[0] != '.')
        return 0;
    const auto ownerIs
        = [file](std::string_view owner) { return !owner.empty() && (file.empty() || owner == file); };
    if (const std::size_t marker = name.rfind(kPartMarker); marker != std::string_view::npos && marker > 0) {
        if (const pid_t writer = WriterOf(name.substr(marker + kPartMarker.size()));
            writer != 0 && ownerIs(name.substr(1, marker - 1)))
            return writer;
    }
    const std::size_t dot = name.rfind('.');
    const std::string_view owner = name.substr(1, dot - 1);
    if (dot == 0 || !ownerIs(owner) || !IsOurKind(owner))
        return 0;
    return WriterOf(name.substr(dot + 1));
}

// Whether the process runs (or may: one of another user counts as
// running, and so does this one, whose other threads may be writing).
bool ProcessRuns(pid_t pid) {
    return pid == getpid() || ::kill(pid, 0) == 0 || errno != ESRCH;
}

// A new file beside target, under a hidden name of its own: its descriptor
// and name, or -1 with errno set. The file is locked while its descriptor
// is open, so that no other Morvane takes it for a killed write's.
int CreateBeside(const std::filesystem::path& target, mode_t mode, std::string& name) {
    static std::atomic<unsigned> counter { 0 };
    thread_local std::mt19937_64 random { std::random_device {}() };
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = (folder
            / ("." + target.filename().string() + std::string(kPartMarker) + std::to_string(getpid()) + "-"
                + std::to_string(++counter) + "-" + std::to_string(random() % 1000000)))
                   .string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // A file system without locks writes all the same.
        if (fd >= 0)
            ::flock(fd, LOCK_EX | LOCK_NB);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

int WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing and says nothing would loop for ever.
        if (written == 0)
            return EIO;
        data += written;
        left -= std::size_t(written);
    }
    return 0;
}

// Makes the folder's entry for the new name reach the disk.
int SyncFolder(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; the file itself is
    // written and in place.
    if (error == EINVAL)
        error = 0;
    return error;
}

} // namespace

int WriteWholeFile(
    const std::filesystem::path& path, std::string_view bytes, const WholeFileOptions& options) {
    const std::filesystem::path target = Target(path);
    struct stat old { };
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A file its user may not write (mode 444, say) is left alone, as an
    // editor leaves it: a teacher makes a contest playground read-only to
    // keep it. Renaming over it would replace it all the same.
    if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES ? kReadOnlyFile : errno;

    RemoveStalePartFiles(target.has_parent_path() ? target.parent_path() : ".", target.filename().string());
    std::string partName;
    const int fd = CreateBeside(target, options.ownerOnly ? 0600 : mode_t(options.mode), partName);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, bytes);
    if (error == 0 && (options.ownerOnly || replacing)) {
        // A new file is made with the mode less the umask; a replaced one
        // keeps its bits, as an editor's save does.
        const mode_t mode = options.ownerOnly ? 0600 : (old.st_mode & 07777);
        if (::fchmod(fd, mode) != 0)
            error = errno;
    }
    if (error == 0 && options.sync && ::fsync(fd) != 0)
        error = errno;
    // Some file systems (network ones, quotas) report what did not fit only
    // here. Linux releases the descriptor even when close is interrupted.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && ::rename(partName.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(partName.c_str());
        return error;
    }
    return options.sync ? SyncFolder(target) : 0;
}

int RemoveStalePartFiles(const std::filesystem::path& folder, std::string_view file) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t writer = PartFileWriter(entry->d_name, file);
        if (writer == 0 || ProcessRuns(writer))
            continue;
        // Opened without following a link, and looked at through the
        // descriptor: only a plain file of this user's goes.
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened { };
        struct stat named { };
        // A write that holds the file (one of a Morvane whose processes this
        // one cannot see) keeps it; so does a file that is no longer the one
        // under the name.
        const bool stale = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
            && opened.st_uid == ::geteuid() && (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            && ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
        if (stale && ::unlinkat(folderFd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
}

std::string SystemReason(int errorNumber) {
    if (errorNumber == kReadOnlyFile)
        return "The file is read-only";
    char buffer[256];
    // The GNU strerror_r returns its text, which may not be in the buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return text ? std::string(text) : "error " + std::to_string(errorNumber);
}

} // namespace platform
