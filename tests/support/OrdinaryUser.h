#pragma once

#include <filesystem>

#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

// While it lives, the process checks files as an ordinary user does: root
// passes over permission bits, so a test run as root acts as the user
// "nobody" (65534) on every thread (glibc changes the effective user of all
// of them), the file worker's too; anyone else is already ordinary. Files a
// case gives that user with Own are its own, as a student's files are
// theirs.
class OrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;

    OrdinaryUser()
        : m_wasRoot(geteuid() == 0) {
        m_switched = m_wasRoot && seteuid(kNobody) == 0;
    }
    ~OrdinaryUser() {
        if (m_switched)
            (void)seteuid(0);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // Whether files are checked as an ordinary user's now.
    bool Ordinary() const { return !m_wasRoot || m_switched; }

    // Whether Own gives files away to another user: only root can.
    static bool CanGiveAway() { return geteuid() == 0; }

    // Gives `path` to the user files are checked as (the folders above it
    // must let that user through). Call it before the switch, as root;
    // nothing to do for an ordinary user.
    static void Own(const std::filesystem::path& path) {
        if (geteuid() == 0)
            (void)chown(path.c_str(), kNobody, kNobody);
    }

private:
    bool m_wasRoot;
    bool m_switched = false;
};

} // namespace testsupport
