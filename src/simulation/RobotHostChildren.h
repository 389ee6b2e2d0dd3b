#pragma once

// Ending whatever a robot program started, shared by the simulator and the
// robot program host (programs/robothost), header only like
// RobotHostProtocol.h.
//
// The host adopts every orphan below it (PR_SET_CHILD_SUBREAPER): a process
// the program started stays the host's child, or its child's child, even
// after it left the host's process group with setsid and its parent ended.
// So ending the host's children, round after round, ends them all: a child
// that ends hands its own children to the host, and the next round finds
// them there. A child that ended but was not yet reaped runs nothing and is
// passed over.
//
// Only system calls and no memory of the heap, so that the host's fault
// handler may call it while the program's crash ends the host.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace robothost {

namespace children {

// Debian 12's glibc declares its pidfd functions without C linkage, so that
// C++ cannot link them: the system calls are made directly.
inline int OpenProcess(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

inline int SignalProcess(int process, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, process, signal, nullptr, 0));
}

// Reads a process's state and parent from its line of /proc/<pid>/stat,
// "pid (name) state ppid ...". The name is the program's to choose and may
// hold anything, ")" and digits too, so the fields are counted from the
// line's last ")". False when the line does not have them.
inline bool ReadStat(const char* stat, std::size_t length, char& state, pid_t& parent) {
    std::size_t end = length;
    while (end > 0 && stat[end - 1] != ')')
        --end;
    // ") S 1": the ")" at end - 1, the state at end + 1, the parent from end + 3.
    if (end == 0 || end + 3 >= length || stat[end] != ' ' || stat[end + 2] != ' ')
        return false;
    state = stat[end + 1];
    long long number = 0;
    std::size_t i = end + 3;
    for (; i < length && stat[i] >= '0' && stat[i] <= '9' && number <= 0x7fffffff; ++i)
        number = number * 10 + (stat[i] - '0');
    if (i == end + 3 || number > 0x7fffffff || (i < length && stat[i] != ' '))
        return false;
    parent = static_cast<pid_t>(number);
    return true;
}

// Whether `pid` runs now as a child of `parent`, by its entry in /proc.
inline bool RunsAsChildOf(pid_t pid, pid_t parent) {
    // "/proc/" and the number in decimal, "/stat".
    char path[48] = "/proc/";
    std::size_t length = 6;
    char digits[16];
    std::size_t count = 0;
    for (unsigned long rest = static_cast<unsigned long>(pid); rest != 0 || count == 0; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    while (count > 0)
        path[length++] = digits[--count];
    for (const char* tail = "/stat"; *tail; ++tail)
        path[length++] = *tail;
    path[length] = '\0';

    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char stat[512];
    ssize_t read = 0;
    do
        read = ::read(fd, stat, sizeof stat);
    while (read < 0 && errno == EINTR);
    ::close(fd);
    char state = 0;
    pid_t parentOfPid = 0;
    if (read <= 0 || !ReadStat(stat, static_cast<std::size_t>(read), state, parentOfPid))
        return false;
    return state != 'Z' && state != 'X' && state != 'x' && parentOfPid == parent;
}

} // namespace children

// Ends every process below `parent`, which must be the process that adopts
// their orphans and must reap none of them meanwhile (it is stopped, or it
// is the caller). Gives up after about two seconds on processes that do not
// end (one stuck in the kernel), leaving them their SIGKILL.
inline void EndChildren(pid_t parent) {
    for (int round = 0; round < 2000; ++round) {
        const int folder = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return;
        bool found = false;
        alignas(dirent64) char entries[4096];
        for (;;) {
            const ssize_t size = ::getdents64(folder, entries, sizeof entries);
            if (size <= 0)
                break;
            for (ssize_t offset = 0; offset < size;) {
                const dirent64* entry = reinterpret_cast<const dirent64*>(entries + offset);
                offset += entry->d_reclen;
                pid_t pid = 0;
                const char* name = entry->d_name;
                for (; *name >= '0' && *name <= '9'; ++name)
                    pid = pid * 10 + (*name - '0');
                if (*name != '\0' || pid <= 0 || !children::RunsAsChildOf(pid, parent))
                    continue;
                found = true;
                // Signalled through a descriptor of the process looked at,
                // and only when it is still a child of parent's: never a
                // process that took over the number in between.
                const int process = children::OpenProcess(pid);
                if (process >= 0) {
                    if (children::RunsAsChildOf(pid, parent))
                        children::SignalProcess(process, SIGKILL);
                    ::close(process);
                } else if (errno == ENOSYS) {
                    ::kill(pid, SIGKILL);
                }
            }
        }
        ::close(folder);
        if (!found)
            return;
        timespec pause { 0, 1000000 };
        while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) { }
    }
}

} // namespace robothost
