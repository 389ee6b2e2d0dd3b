#pragma once

#include "server/Server.h"
#include "support/LinkTestClient.h"

#include <QTest>

#include <algorithm>
#include <sys/resource.h>
#include <sys/socket.h>
#include <vector>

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

// Waits until every plain socket has its first keep-alive waiting to be
// read, which the window sends 2.5 s after a connection was last heard
// from: each has then been silent longer than an upload's 2 s of progress.
inline bool AllSilentPastProgress(const std::vector<int>& fds) {
    return QTest::qWaitFor(
        [&] {
            QByteArray keepAlive = WireKeepAlive();
            return std::all_of(fds.begin(), fds.end(), [&](int fd) {
                return recv(fd, keepAlive.data(), keepAlive.size(), MSG_PEEK | MSG_DONTWAIT)
                    == keepAlive.size();
            });
        },
        10000);
}

} // namespace testsupport
