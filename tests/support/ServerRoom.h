#pragma once

#include "server/Server.h"

#include <sys/resource.h>

namespace testsupport {

// Lowers the process's descriptor limit until the window has room for
// `cap` connections; the old limit comes back with it.
class RoomFor {
public:
    RoomFor(const Server& window, int cap) {
        getrlimit(RLIMIT_NOFILE, &m_old);
        for (rlim_t soft = 64; soft < m_old.rlim_max && window.ConnectionCap() != cap; ++soft) {
            const rlimit lowered { soft, m_old.rlim_max };
            setrlimit(RLIMIT_NOFILE, &lowered);
        }
    }
    ~RoomFor() { setrlimit(RLIMIT_NOFILE, &m_old); }
    RoomFor(const RoomFor&) = delete;
    RoomFor& operator=(const RoomFor&) = delete;

private:
    rlimit m_old {};
};

} // namespace testsupport
