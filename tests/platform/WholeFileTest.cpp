#include "platform/WholeFile.h"

#include "support/FileSizeLimit.h"
#include "support/HeldSave.h"
#include "support/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "morvane-wholefile-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned Mode(const fs::path& path) {
    struct stat s { };
    stat(path.c_str(), &s);
    return s.st_mode & 07777;
}

// The file a student saved over: a robot file of 2,070 bytes, and the
// playground of 7,230 that should replace it. Both fit in Qt's write buffer,
// where a failure shows only at the final flush.
const std::string kOld(2070, 'o');
const std::string kNew(7230, 'n');

} // namespace

// Whatever stops a write, the file keeps its old bytes and its time and
// nothing is left beside it; the caller learns the system's reason. A file
// whose mode is read-only is not replaced (for root, which passes over
// modes, as an ordinary user).
TEST(WholeFile, AFailedWriteLeavesTheOldFileAsItWas) {
    enum class There { OldFile, ReadOnlyFile, ReadOnlyLinked, Folder, NoFolder };
    struct Case {
        const char* what;
        There there;
        rlim_t sizeLimit; // 0: none
        int error;
    };
    const Case cases[] = {
        { "a file-size limit below the new bytes", There::OldFile, 4096, EFBIG },
        { "a file-size limit that lets no byte in", There::OldFile, 1, EFBIG },
        { "a folder that does not exist", There::NoFolder, 0, ENOENT },
        { "a folder of that name", There::Folder, 0, EISDIR },
        { "a read-only file", There::ReadOnlyFile, 0, platform::kReadOnlyFile },
        { "a link to a read-only file", There::ReadOnlyLinked, 0, platform::kReadOnlyFile },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const fs::path file = folder.path() / (c.there == There::NoFolder ? "gone/rover.rob" : "rover.rob");
        const fs::path old = folder.path() / (c.there == There::ReadOnlyLinked ? "kept.rob" : "rover.rob");
        if (c.there == There::Folder)
            fs::create_directory(file);
        else if (c.there != There::NoFolder)
            Write(old, kOld);
        if (c.there == There::ReadOnlyLinked)
            fs::create_symlink(old, file);
        const bool readOnly = c.there == There::ReadOnlyFile || c.there == There::ReadOnlyLinked;
        if (readOnly) {
            chmod(old.c_str(), 0444);
            testsupport::OrdinaryUser::Own(folder.path());
            testsupport::OrdinaryUser::Own(old);
        }
        const std::vector<std::string> before = Names(folder.path());
        struct stat was { };
        stat(old.c_str(), &was);
        int error = 0;
        {
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(c.sizeLimit);
            std::optional<testsupport::OrdinaryUser> user;
            if (readOnly) {
                user.emplace();
                ASSERT_TRUE(user->Ordinary()) << "root cannot act as an ordinary user here";
            }
            error = platform::WriteWholeFile(file, kNew);
        }
        EXPECT_EQ(error, c.error) << platform::SystemReason(error);
        EXPECT_EQ(Names(folder.path()), before) << "nothing left beside it";
        if (c.there == There::Folder) {
            EXPECT_TRUE(fs::is_empty(file));
            continue;
        }
        if (c.there == There::NoFolder)
            continue;
        EXPECT_TRUE(Read(old) == kOld) << "the old bytes changed";
        struct stat now { };
        stat(old.c_str(), &now);
        EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
        EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
        EXPECT_EQ(now.st_mode, was.st_mode);
    }
    EXPECT_EQ(platform::SystemReason(EFBIG), "File too large");
    EXPECT_EQ(platform::SystemReason(ENOSPC), "No space left on device");
    EXPECT_EQ(platform::SystemReason(platform::kReadOnlyFile), "The file is read-only");
}

// A real full disk: a file system of 64 KiB, filled to the last page. Only
// root may mount one; anyone else skips this case.
TEST(WholeFile, AFullDiskLeavesTheOldFileAsItWas) {
    Folder folder;
    if (mount("tmpfs", folder.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here: " << platform::SystemReason(errno);
    struct Unmount {
        const fs::path& at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount { folder.path() };

    const fs::path file = folder.path() / "first_run.pla";
    Write(file, kOld);
    // One page is left free: the new bytes need two.
    {
        std::ofstream filler(folder.path() / "filler", std::ios::binary);
        const std::string page(4096, 'f');
        while (filler.write(page.data(), std::streamsize(page.size())) && filler.flush())
            ;
    }
    std::error_code ignored;
    fs::resize_file(folder.path() / "filler", fs::file_size(folder.path() / "filler") - 4096, ignored);
    ASSERT_EQ(fs::space(folder.path()).available, 4096u);

    const int error = platform::WriteWholeFile(file, kNew);
    EXPECT_EQ(error, ENOSPC) << platform::SystemReason(error);
    EXPECT_EQ(Read(file), kOld);
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string> { "filler", "first_run.pla" }));
    // And what fits is written whole.
    EXPECT_EQ(platform::WriteWholeFile(file, std::string(3000, 's')), 0);
    EXPECT_EQ(Read(file), std::string(3000, 's'));
}

// A write that works replaces the bytes and nothing else: the file keeps its
// mode and a link stays a link; the settings are their owner's alone.
TEST(WholeFile, AWriteReplacesTheBytesAndKeepsTheFile) {
    Folder folder;
    const fs::path file = folder.path() / "rover.rob";
    Write(file, kOld);
    chmod(file.c_str(), 0640);
    ASSERT_EQ(platform::WriteWholeFile(file, kNew), 0);
    EXPECT_EQ(Read(file), kNew);
    EXPECT_EQ(Mode(file), 0640u);

    const fs::path link = folder.path() / "link.rob";
    fs::create_symlink(file, link);
    ASSERT_EQ(platform::WriteWholeFile(link, "via the link"), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(file), "via the link");

    const fs::path settings = folder.path() / "settings.dat";
    ASSERT_EQ(platform::WriteWholeFile(settings, "secret", { .ownerOnly = true }), 0);
    EXPECT_EQ(Mode(settings), 0600u);
    chmod(settings.c_str(), 0644);
    ASSERT_EQ(platform::WriteWholeFile(settings, "secret", { .ownerOnly = true }), 0);
    EXPECT_EQ(Mode(settings), 0600u);

    const mode_t mask = umask(022);
    ASSERT_EQ(platform::WriteWholeFile(folder.path() / "new.pla", "", { .sync = false }), 0);
    umask(mask);
    EXPECT_EQ(Mode(folder.path() / "new.pla"), 0644u);
    EXPECT_EQ(Read(folder.path() / "new.pla"), "");
    EXPECT_EQ(Names(folder.path()),
        (std::vector<std::string> { "link.rob", "new.pla", "rover.rob", "settings.dat" }));
}

// A save killed in the middle leaves its hidden part file; the next save of
// that file removes it, and a sweep of the folder (at start) those of every
// file, an older Morvane's without our marker beside a file of our kinds
// too. Only part files of saves whose process has ended go: a save still
// running keeps its own (also where its process cannot be seen: it holds
// its part file), and nothing else in the folder is touched, a student's
// hidden files that only look like part files neither.
TEST(WholeFile, PartFilesOfKilledSavesAreRemoved) {
    Folder folder;
    const fs::path file = folder.path() / "rover.rob";
    Write(file, kOld);
    testsupport::HeldSave killed(file);
    testsupport::HeldSave killedOther(folder.path() / "Settings.dat");
    testsupport::HeldSave running(file);
    for (const testsupport::HeldSave* save : { &killed, &killedOther, &running })
        ASSERT_FALSE(save->PartFile().empty()) << "a save could not be held";
    const std::string dead = std::to_string(killed.Pid());
    const std::string gone = killed.PartFile().filename().string();
    const std::string goneOther = killedOther.PartFile().filename().string();
    killed.Kill();
    killedOther.Kill();
    // The running save as a Morvane of another process namespace makes it:
    // under a number no process of which runs here.
    const std::string unseen = ".rover.rob.morvane-part-" + dead + "-8-8";
    fs::rename(running.PartFile(), folder.path() / unseen);
    // An older Morvane's part file of a killed save; a part file under the
    // number of a process that runs, though no write holds it; and one that
    // a write holds, though no process of that number runs here.
    const std::string older = ".rover.rob." + dead + "-7-7";
    const std::string liveNumber = ".rover.rob.morvane-part-" + std::to_string(running.Pid()) + "-9-1";
    const std::string held = ".rover.rob.morvane-part-" + dead + "-9-2";
    Write(folder.path() / older, "a killed save's");
    Write(folder.path() / liveNumber, "a running save's");
    Write(folder.path() / held, "a running save's");
    int holding = open((folder.path() / held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holding, LOCK_EX), 0);

    struct Entry {
        std::string name;
        enum { File, Link, Folder, Pipe, OtherUsers } kind;
    };
    // Names like a killed save's that its writer did not make (a student's
    // hidden files among them), or that are no plain file of this user's.
    std::vector<Entry> others = {
        { ".notes.2025-01-07", Entry::File },
        { ".photo.jpg." + dead + "-1-1", Entry::File },
        { ".rover.rob.morvane-part-" + dead + "-1", Entry::File },
        { ".rover.rob.morvane-part-" + dead + "-1-1234567", Entry::File },
        { ".morvane-part-" + dead + "-1-1", Entry::File },
        { ".rover.rob." + dead, Entry::File },
        { ".rover.rob." + dead + "-1", Entry::File },
        { ".rover.rob." + dead + "-1-1234567", Entry::File },
        { ".rover.rob." + dead + "-1-12-3", Entry::File },
        { ".rover.rob." + dead + "-1-12.bak", Entry::File },
        { ".rover.rob.+" + dead + "-1-12", Entry::File },
        { "rover.rob." + dead + "-1-12", Entry::File },
        { ".." + dead + "-1-12", Entry::File },
        { ".rover.rob." + dead + "-2-12", Entry::Link },
        { ".rover.rob." + dead + "-3-12", Entry::Folder },
        { ".rover.rob." + dead + "-4-12", Entry::Pipe },
    };
    // Only root can make a file of another user.
    if (testsupport::OrdinaryUser::CanGiveAway())
        others.push_back({ ".rover.rob." + dead + "-5-12", Entry::OtherUsers });
    for (const Entry& entry : others) {
        const fs::path path = folder.path() / entry.name;
        if (entry.kind == Entry::Link)
            fs::create_symlink(file, path);
        else if (entry.kind == Entry::Folder)
            fs::create_directory(path);
        else if (entry.kind == Entry::Pipe)
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else
            Write(path, "not a part file");
        if (entry.kind == Entry::OtherUsers)
            testsupport::OrdinaryUser::Own(path);
    }
    // The folder's names: these and the look-alikes, which always stay.
    const auto namesWith = [&](std::vector<std::string> names) {
        for (const Entry& entry : others)
            names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_EQ(
        Names(folder.path()), namesWith({ "rover.rob", gone, goneOther, older, unseen, liveNumber, held }));

    ASSERT_EQ(platform::WriteWholeFile(file, kNew), 0);
    EXPECT_EQ(Read(file), kNew);
    EXPECT_EQ(Names(folder.path()), namesWith({ "rover.rob", goneOther, unseen, liveNumber, held }))
        << "a save removes its own file's part files of killed saves, and those only";

    EXPECT_EQ(platform::RemoveStalePartFiles(folder.path()), 1);
    EXPECT_EQ(Names(folder.path()), namesWith({ "rover.rob", unseen, liveNumber, held }))
        << "a sweep removes every file's part files of killed saves";
    EXPECT_TRUE(fs::is_symlink(folder.path() / others[13].name));
    EXPECT_EQ(Read(file), kNew) << "a link is removed as a link, or not at all";

    running.Kill();
    close(holding);
    EXPECT_EQ(platform::RemoveStalePartFiles(folder.path(), "rover.rob"), 3);
    EXPECT_EQ(Names(folder.path()), namesWith({ "rover.rob" }));
    EXPECT_EQ(platform::RemoveStalePartFiles(folder.path() / "missing"), 0);
}
