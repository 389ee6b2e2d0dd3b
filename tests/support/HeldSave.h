#pragma once

#include "platform/WholeFile.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// A save of platform::WriteWholeFile held in the middle of its writing, in
// a child process of its own: its part file stands beside the file, as a
// save's does while it runs. Kill() ends the process as SIGKILL ends a
// save; the part file then stays behind, as it does after a killed save.
// The child is held where a write fails on a file-size limit: its signal
// handler waits there for ever.
class HeldSave {
public:
    explicit HeldSave(const std::filesystem::path& file) {
        namespace fs = std::filesystem;
        const fs::path folder = file.parent_path();
        std::set<std::string> before;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            before.insert(entry.path().filename().string());
        int held[2];
        if (pipe(held) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(held[0]);
            HeldFd() = held[1];
            struct sigaction action { };
            action.sa_handler = [](int) {
                const char byte = 1;
                if (write(HeldFd(), &byte, 1) == 1)
                    for (;;)
                        pause();
                _exit(3);
            };
            sigaction(SIGXFSZ, &action, nullptr);
            const rlimit limit { 4096, RLIM_INFINITY };
            setrlimit(RLIMIT_FSIZE, &limit);
            platform::WriteWholeFile(file, std::string(65536, 'h'));
            _exit(2);
        }
        close(held[1]);
        char byte = 0;
        const bool isHeld = m_pid > 0 && read(held[0], &byte, 1) == 1;
        close(held[0]);
        if (!isHeld)
            return;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (!before.contains(entry.path().filename().string()))
                m_partFile = entry.path();
        }
    }
    ~HeldSave() { Kill(); }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    // Empty when the save could not be held.
    const std::filesystem::path& PartFile() const { return m_partFile; }
    pid_t Pid() const { return m_pid; }

    void Kill() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        m_pid = -1;
    }

private:
    static int& HeldFd() {
        static int fd = -1;
        return fd;
    }

    pid_t m_pid = -1;
    std::filesystem::path m_partFile;
};

} // namespace testsupport
