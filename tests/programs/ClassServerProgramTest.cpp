// Starts the real ClassServer from a program folder of its own, talks the
// classroom link to it, and lets a real Morvane in classroom mode connect.

#include "support/LinkTestClient.h"
#include "support/QtPrint.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WaitFor;

namespace {

// A running program whose standard output is gathered as it comes.
class Program {
public:
    Program(const fs::path& executable, const fs::path& workingDir,
        const std::function<void()>& inChild = nullptr) {
        if (inChild)
            m_process.setChildProcessModifier(inChild);
        m_process.setWorkingDirectory(QString::fromStdString(workingDir.string()));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QString::fromStdString(executable.string()), {});
        EXPECT_TRUE(m_process.waitForStarted(10000));
    }

    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits until the output holds the text. The limit leaves room for an
    // instrumented build starting its window on a busy machine.
    bool waitForOutput(const QString& text, int ms = 30000) {
        return waitForOutput([&](const QString& output) { return output.contains(text); }, ms);
    }

    // Waits until the output is as the condition wants it.
    bool waitForOutput(const std::function<bool(const QString&)>& holds, int ms) {
        const QDeadlineTimer deadline(ms);
        while (!holds(output())) {
            if (deadline.hasExpired())
                return false;
            m_process.waitForReadyRead(50);
        }
        return true;
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }

    QString output() {
        m_output += m_process.readAll();
        return QString::fromUtf8(m_output);
    }

    // Ends the program the way a desktop session does; its exit code.
    int terminate() {
        kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        EXPECT_TRUE(m_process.waitForFinished(20000));
        output();
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        return m_process.exitCode();
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

fs::path Install(const TempDir& dir, const char* program) {
    const fs::path bin = MORVANE_PROGRAM_DIR;
    fs::copy_file(bin / program, dir.path() / program);
    return dir.path() / program;
}

QStringList StoredBundles(const TempDir& dir) {
    return QDir(dir.qpath() + QStringLiteral("/StuFile"))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(ClassServerProgram, StoresUploadsInItsOwnFolderAndEndsOnSigterm) {
    TempDir dir;
    TempDir elsewhere;
    Program server(Install(dir, "ClassServer"), elsewhere.path());
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("监听端口:4480"))) << server.output().toStdString();

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, 4480);
    ASSERT_TRUE(client.waitForConnected(5000));
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("连接:127.0.0.1")));

    // The keep-alive comes within its 2.5 s, scrambled from key position 0.
    const QByteArray heart = testsupport::WireKeepAlive();
    QDeadlineTimer deadline(5000);
    while (client.bytesAvailable() < heart.size() && !deadline.hasExpired())
        client.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    EXPECT_EQ(client.read(heart.size()), heart);

    const QByteArray bundle = testsupport::MakeBundle(42, 300000);
    client.write(testsupport::WireUpload(QStringLiteral("robot1"), bundle));
    ASSERT_TRUE(client.waitForBytesWritten(5000));
    // It shows up under a hidden temporary name while it comes in.
    ASSERT_TRUE(WaitFor(
        [&] {
            const QStringList stored = StoredBundles(dir);
            return stored.size() == 1 && stored[0].endsWith(QStringLiteral(".3d"));
        },
        10000));
    const QString stored = StoredBundles(dir).value(0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^robot1_127\.0\.0\.1_\d{4}(-\d{1,2}){5}\.3d$)"))
                    .match(stored)
                    .hasMatch())
        << stored.toStdString();
    EXPECT_EQ(dir.read("StuFile/" + stored.toStdString()), bundle);
    EXPECT_TRUE(server.waitForOutput(QStringLiteral("已保存:robot1(127.0.0.1):") + stored));

    // A message announcing more than the limit closes only its connection.
    QTcpSocket greedy;
    greedy.connectToHost(QHostAddress::LocalHost, 4480);
    ASSERT_TRUE(greedy.waitForConnected(5000));
    greedy.write(testsupport::WireHeader(14, 0x7FFFFFFF));
    ASSERT_TRUE(greedy.waitForBytesWritten(5000));
    EXPECT_TRUE(greedy.state() == QAbstractSocket::UnconnectedState || greedy.waitForDisconnected(5000));
    EXPECT_TRUE(server.waitForOutput(QStringLiteral("通讯出错:127.0.0.1:文件长度无效(2147483647字节")));
    EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);

    EXPECT_EQ(server.terminate(), 0);
    EXPECT_EQ(StoredBundles(dir), QStringList { stored });
    EXPECT_FALSE(elsewhere.exists("StuFile"));
}

// A file-size limit in the teacher's shell refuses a bundle larger than it
// with its reason; the server stays up and the next bundle is stored.
TEST(ClassServerProgram, ABundlePastTheShellsFileSizeLimitIsRefusedAndTheServerGoesOn) {
    TempDir dir;
    constexpr rlim_t kLimit = 100000;
    Program server(Install(dir, "ClassServer"), dir.path(), [] {
        const rlimit limit { kLimit, kLimit };
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("监听端口:4480"))) << server.output().toStdString();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, 4480);
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write(testsupport::WireUpload(QStringLiteral("big"), testsupport::MakeBundle(1, 2 * kLimit)));
    ASSERT_TRUE(client.waitForBytesWritten(5000));
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("文件超出大小限制"))) << server.output().toStdString();

    QTcpSocket next;
    next.connectToHost(QHostAddress::LocalHost, 4480);
    ASSERT_TRUE(next.waitForConnected(5000));
    const QByteArray small = testsupport::MakeBundle(2, kLimit / 2);
    next.write(testsupport::WireUpload(QStringLiteral("small"), small));
    ASSERT_TRUE(next.waitForBytesWritten(5000));
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("已保存:small(127.0.0.1):")))
        << server.output().toStdString();
    const QStringList stored = StoredBundles(dir);
    ASSERT_EQ(stored.size(), 1) << stored.join(' ').toStdString();
    EXPECT_EQ(dir.read("StuFile/" + stored[0].toStdString()), small);
    EXPECT_EQ(server.terminate(), 0);
}

// Up to `count` connections from `local`, blocking sockets the test holds
// open (the server may close them at once); fewer when the server stops
// taking them.
std::vector<int> ConnectMany(quint32 local, int count) {
    std::vector<int> sockets;
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from {};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(local);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(4480);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
            || connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            if (fd >= 0)
                close(fd);
            break;
        }
        sockets.push_back(fd);
    }
    return sockets;
}

// Whether the server has not closed the connection (what it sent may
// wait unread).
bool StillOpen(int fd) {
    pollfd look { fd, POLLIN | POLLRDHUP, 0 };
    return ::poll(&look, 1, 0) >= 0 && !(look.revents & (POLLHUP | POLLERR | POLLRDHUP));
}

bool SendAll(int fd, const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t sent
            = send(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += sent;
    }
    return true;
}

// The test's own sockets, many of them.
void RaiseOwnDescriptorLimit() {
    rlimit own {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_cur < 4096 && own.rlim_max > own.rlim_cur) {
        own.rlim_cur = std::min<rlim_t>(own.rlim_max, 4096);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &own), 0);
    }
    ASSERT_GE(own.rlim_cur, 2048u) << "the test needs 2048 descriptors of its own";
}

// The server's descriptor limit, soft and hard.
void LimitDescriptors(rlim_t soft, rlim_t hard) {
    const rlimit limit { soft, hard };
    setrlimit(RLIMIT_NOFILE, &limit);
}

int Count(const QString& text, const QString& pattern) {
    return static_cast<int>(text.count(QRegularExpression(pattern, QRegularExpression::MultilineOption)));
}

// Fifty addresses holding twenty idle connections each, far beyond the
// room a descriptor limit of 256 leaves, while ten students from fresh
// addresses submit: the flood's addresses give up their idle connections
// to the students, and said why, and the students' bundles are stored.
TEST(ClassServerProgram, StudentsAreStoredDuringAnIdleFloodBeyondItsDescriptorLimit) {
    RaiseOwnDescriptorLimit();
    TempDir dir;
    Program server(Install(dir, "ClassServer"), dir.path(), [] { LimitDescriptors(256, 256); });
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("监听端口:4480"))) << server.output().toStdString();

    constexpr int kAddresses = 50;
    constexpr int kEach = 20;
    std::vector<std::vector<int>> flood(kAddresses);
    {
        std::vector<std::thread> threads;
        for (int a = 0; a < kAddresses; ++a)
            threads.emplace_back(
                [&flood, a] { flood[static_cast<size_t>(a)] = ConnectMany(0x7F000101u + a, kEach); });
        for (std::thread& thread : threads)
            thread.join();
    }
    const auto closeFlood = qScopeGuard([&] {
        for (const auto& sockets : flood)
            for (int fd : sockets)
                close(fd);
    });
    size_t floodSize = 0;
    for (const auto& sockets : flood)
        floodSize += sockets.size();
    EXPECT_EQ(floodSize, size_t(kAddresses * kEach));
    ASSERT_TRUE(server.running()) << "ClassServer ended in the flood:\n" << server.output().toStdString();

    // The students, each with a bundle, while the flood holds on.
    constexpr int kStudents = 10;
    std::atomic<int> done { 0 };
    std::vector<std::thread> students;
    for (int s = 0; s < kStudents; ++s) {
        students.emplace_back([&done, s] {
            const std::vector<int> one = ConnectMany(0x7F000201u + s, 1);
            const int fd = one.empty() ? -1 : one[0];
            if (fd >= 0) {
                SendAll(fd,
                    testsupport::WireUpload(
                        QStringLiteral("student%1").arg(s), testsupport::MakeBundle(200 + s, 100000)));
                // Until the server closes, or the test does not wait any
                // longer for the bundle.
                const timeval limit = { 60, 0 };
                setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                shutdown(fd, SHUT_WR);
                char drain[4096];
                while (recv(fd, drain, sizeof drain, 0) > 0) { }
                close(fd);
            }
            ++done;
        });
    }
    const QString storedLine = QStringLiteral(R"(^已保存:student\d\(127\.0\.2\.\d+\):)");
    const bool stored = server.waitForOutput(
        [&](const QString& output) { return Count(output, storedLine) >= kStudents - 1; }, 60000);
    for (auto& sockets : flood) {
        for (int fd : sockets)
            close(fd);
        sockets.clear();
    }
    for (std::thread& student : students)
        student.join();
    ASSERT_TRUE(stored) << server.output().toStdString();
    for (const QString& name : StoredBundles(dir)) {
        const int s = name.mid(7, 1).toInt();
        EXPECT_EQ(dir.read("StuFile/" + name.toStdString()), testsupport::MakeBundle(200 + s, 100000))
            << name.toStdString();
    }

    // The teacher reads which addresses gave up connections, and why; once
    // in a minute, not once a connection.
    const QString log = server.output();
    const int givenWay = Count(log,
        QStringLiteral(
            R"(^让出连接:127\.0\.1\.\d+\(\d+个\).*:连接总数已达上限\(\d+个\),连接最多的地址空闲最久的连接让给了新连接$)"));
    EXPECT_GE(givenWay, 1) << log.toStdString();
    EXPECT_LE(givenWay, 2) << log.toStdString();
    EXPECT_EQ(Count(log, QStringLiteral("^让出连接:")), givenWay);
    EXPECT_EQ(log.count(QStringLiteral("拒绝连接:")), 0) << log.toStdString();
    EXPECT_EQ(server.terminate(), 0);
}

// A program's resident memory, in KiB.
qint64 Resident(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch rss = QRegularExpression(QStringLiteral(R"(VmRSS:\s+(\d+))"))
                                            .match(QString::fromLatin1(status.readAll()));
    return rss.hasMatch() ? rss.captured(1).toLongLong() : -1;
}

// Under a descriptor limit of 256, 3,000 connections a second, each from an
// address of its own, the flood keeping its newest ones, while ten students
// from fresh addresses submit: every student is stored, the server's memory
// stays where it was, and its log counts the flood instead of a line a
// connection.
TEST(ClassServerProgram, StudentsAreStoredDuringAFastFloodFromManyAddresses) {
    // The sanitizers' instrumented server takes connections several times
    // slower: a third of the flood is as much for it.
#ifdef __SANITIZE_ADDRESS__
    constexpr std::chrono::milliseconds kFloodPause(6);
    constexpr long kBeforeStudents = 10000;
#else
    constexpr std::chrono::milliseconds kFloodPause(2);
    constexpr long kBeforeStudents = 30000;
#endif
    RaiseOwnDescriptorLimit();
    TempDir dir;
    Program server(Install(dir, "ClassServer"), dir.path(), [] { LimitDescriptors(256, 256); });
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("监听端口:4480"))) << server.output().toStdString();
    const qint64 before = Resident(server.pid());

    std::atomic<bool> stop { false };
    std::atomic<long> opened { 0 };
    std::vector<std::thread> flood;
    for (int t = 0; t < 6; ++t) {
        flood.emplace_back([&, t] {
            std::vector<int> open;
            for (int i = 0; !stop; ++i) {
                const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                sockaddr_in from {};
                from.sin_family = AF_INET;
                // 127.10.t.1 to 127.10.t.250, then 127.11.t.1, ...
                from.sin_addr.s_addr = htonl(0x7F0A0001u + (static_cast<quint32>(i / 250 % 200) << 16)
                    + (static_cast<quint32>(t) << 8) + static_cast<quint32>(i % 250));
                sockaddr_in to {};
                to.sin_family = AF_INET;
                to.sin_port = htons(4480);
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
                connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
                open.push_back(fd);
                ++opened;
                std::this_thread::sleep_for(kFloodPause);
                if (open.size() > 150) {
                    close(open.front());
                    open.erase(open.begin());
                }
            }
            for (int fd : open)
                close(fd);
        });
    }
    const auto endFlood = qScopeGuard([&] {
        stop = true;
        for (std::thread& thread : flood)
            thread.join();
    });
    ASSERT_TRUE(WaitFor([&] { return opened > kBeforeStudents; }, 60000));

    constexpr int kStudents = 10;
    std::vector<std::thread> students;
    for (int s = 0; s < kStudents; ++s) {
        students.emplace_back([s] {
            const std::vector<int> one = ConnectMany(0x7F000601u + s, 1);
            if (one.empty())
                return;
            SendAll(one[0],
                testsupport::WireUpload(
                    QStringLiteral("student%1").arg(s), testsupport::MakeBundle(500 + s, 100000)));
            const timeval limit = { 60, 0 };
            setsockopt(one[0], SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            shutdown(one[0], SHUT_WR);
            char drain[4096];
            while (recv(one[0], drain, sizeof drain, 0) > 0) { }
            close(one[0]);
        });
    }
    const bool stored = server.waitForOutput(
        [&](const QString& output) {
            return Count(output, QStringLiteral(R"(^已保存:student\d\(127\.0\.6\.\d+\):)")) == kStudents;
        },
        60000);
    const qint64 during = Resident(server.pid());
    for (std::thread& student : students)
        student.join();
    ASSERT_TRUE(stored) << server.output().toStdString();
    for (int s = 0; s < kStudents; ++s) {
        const QStringList mine = StoredBundles(dir).filter(QStringLiteral("student%1_").arg(s));
        ASSERT_EQ(mine.size(), 1) << s;
        EXPECT_EQ(dir.read("StuFile/" + mine[0].toStdString()), testsupport::MakeBundle(500 + s, 100000));
    }
    std::printf("Resident: %lld KiB before, %lld KiB after %ld connections\n", static_cast<long long>(before),
        static_cast<long long>(during), opened.load());
    // (Under AddressSanitizer freed memory waits in quarantine: the figure
    // is not the server's.)
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(during - before, 40 * 1024) << "KiB";
#endif
    EXPECT_LT(Count(server.output(), QStringLiteral("^连接:127\\.1")), 200);
    EXPECT_TRUE(server.running());
}

// Under a descriptor limit of 256, connections from many addresses: the
// server keeps no more than it can also store a bundle for, so every
// connection it holds can upload at once, and all of them are stored.
TEST(ClassServerProgram, EveryConnectionItHoldsUnderItsDescriptorLimitCanUploadAtOnce) {
    RaiseOwnDescriptorLimit();
    TempDir dir;
    Program server(Install(dir, "ClassServer"), dir.path(), [] { LimitDescriptors(256, 256); });
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("监听端口:4480"))) << server.output().toStdString();

    constexpr int kConnections = 200;
    std::vector<int> sockets;
    for (int c = 0; c < kConnections; ++c) {
        const std::vector<int> one = ConnectMany(0x7F000301u + c, 1);
        ASSERT_EQ(one.size(), 1u) << c;
        sockets.push_back(one[0]);
    }
    const auto closeAll = qScopeGuard([&] {
        for (int fd : sockets)
            close(fd);
    });
    // Once full it says so, and counts the connections that come instead of
    // a line each.
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("连接总数已达上限"), 20000))
        << server.output().toStdString();
    const QRegularExpressionMatch full
        = QRegularExpression(QStringLiteral(R"(连接总数已达上限\((\d+)个\))")).match(server.output());
    ASSERT_TRUE(full.hasMatch()) << server.output().toStdString();
    const int cap = full.captured(1).toInt();
    ASSERT_GT(cap, 0);
    ASSERT_LT(cap, kConnections);
    std::vector<int> held;
    ASSERT_TRUE(WaitFor(
        [&] {
            held.clear();
            std::copy_if(sockets.begin(), sockets.end(), std::back_inserter(held), StillOpen);
            return int(held.size()) == cap;
        },
        5000))
        << held.size() << " of " << cap;

    // Each sends half its bundle; then all are under way at once, each
    // with its part file ...
    std::vector<QByteArray> wires;
    for (size_t i = 0; i < held.size(); ++i) {
        wires.push_back(testsupport::WireUpload(
            QStringLiteral("held%1").arg(i), testsupport::MakeBundle(300 + i, 50000)));
        ASSERT_TRUE(SendAll(held[i], wires[i].left(wires[i].size() / 2))) << i;
    }
    const auto parts = [&] {
        return QDir(dir.qpath() + QStringLiteral("/StuFile"))
            .entryList({ QStringLiteral(".receiving-*") }, QDir::Files | QDir::Hidden)
            .size();
    };
    EXPECT_TRUE(server.waitForOutput(
        [&](const QString& output) { return parts() == cap || output.contains(QStringLiteral("写入失败")); },
        20000));
    // ... and sends the rest.
    for (size_t i = 0; i < held.size(); ++i)
        ASSERT_TRUE(SendAll(held[i], wires[i].mid(wires[i].size() / 2))) << i;
    ASSERT_TRUE(server.waitForOutput(
        [&](const QString& output) {
            return Count(output, QStringLiteral(R"(^已保存:held\d+\()")) == cap
                || output.contains(QStringLiteral("写入失败"));
        },
        30000));
    EXPECT_FALSE(server.output().contains(QStringLiteral("写入失败"))) << server.output().toStdString();
    EXPECT_EQ(StoredBundles(dir).size(), cap);
    EXPECT_TRUE(server.running());
    EXPECT_EQ(server.terminate(), 0);
}

// Started from a shell whose soft descriptor limit is 256, the server
// raises it as far as the hard limit lets it, and holds 300 connections
// from as many addresses, none closed to make room.
TEST(ClassServerProgram, RaisesItsDescriptorLimitToServeAWholeSchool) {
    RaiseOwnDescriptorLimit();
    rlimit own {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_max < 4096)
        GTEST_SKIP() << "the hard descriptor limit here is below 4096";
    TempDir dir;
    Program server(Install(dir, "ClassServer"), dir.path(), [] { LimitDescriptors(256, 4096); });
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("监听端口:4480"))) << server.output().toStdString();
    QFile limits(QStringLiteral("/proc/%1/limits").arg(server.pid()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch files
        = QRegularExpression(QStringLiteral(R"(Max open files\s+(\d+)\s+(\d+))"))
              .match(QString::fromLatin1(limits.readAll()));
    ASSERT_TRUE(files.hasMatch());
    // Room for its 1,000 connections, two descriptors each, and its own.
    EXPECT_GE(files.captured(1).toInt(), 2000);
    EXPECT_LE(files.captured(1).toInt(), 4096);
    EXPECT_EQ(files.captured(2).toInt(), 4096);

    constexpr int kConnections = 300;
    std::vector<int> sockets;
    const auto closeAll = qScopeGuard([&] {
        for (int fd : sockets)
            close(fd);
    });
    for (int c = 0; c < kConnections; ++c) {
        const std::vector<int> one = ConnectMany(0x7F000401u + c, 1);
        ASSERT_EQ(one.size(), 1u) << c;
        sockets.push_back(one[0]);
    }
    ASSERT_TRUE(server.waitForOutput(
        [](const QString& output) {
            return Count(output, QStringLiteral(R"(^连接:127\.0\.[45]\.)")) == kConnections;
        },
        20000))
        << server.output().toStdString();
    EXPECT_TRUE(std::all_of(sockets.begin(), sockets.end(), StillOpen));
    EXPECT_FALSE(server.output().contains(QStringLiteral("让出连接"))) << server.output().toStdString();
    EXPECT_EQ(server.terminate(), 0);
}

TEST(ClassServerProgram, MorvaneInClassroomModeConnectsOnceItsWindowIsUp) {
    TempDir serverDir;
    Program server(Install(serverDir, "ClassServer"), serverDir.path());
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("监听端口:4480"))) << server.output().toStdString();

    // A simulator set to classroom mode that already knows its server.
    TempDir simulatorDir;
    const fs::path morvane = Install(simulatorDir, "Morvane");
    fs::copy(fs::path(MORVANE_PROGRAM_DIR) / "images", simulatorDir.path() / "images",
        fs::copy_options::recursive);
    QFile setUp(QStringLiteral(MORVANE_PROGRAM_DIR "/XML/SetUp_View.xml"));
    ASSERT_TRUE(setUp.open(QIODevice::ReadOnly));
    QByteArray setUpText = setUp.readAll();
    ASSERT_TRUE(setUpText.contains("mode=\"3\""));
    setUpText.replace("mode=\"3\"", "mode=\"6\"");
    simulatorDir.write("XML/SetUp_View.xml", setUpText);
    QByteArray settings;
    QDataStream out(&settings, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    out << qint32(0) << qint32(0) << qint32(0) << QStringLiteral("127.0.0.1") << qint32(0) << qint32(0)
        << qint32(0) << qint32(0);
    simulatorDir.write("XML/Settings.dat", settings);

    Program simulator(morvane, simulatorDir.path());
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("连接:127.0.0.1"), 20000))
        << server.output().toStdString();
    EXPECT_EQ(simulator.terminate(), 0);
    // The simulator's going is seen by the server, as a student going, in
    // the log's one language.
    EXPECT_TRUE(server.waitForOutput(QStringLiteral("断开:127.0.0.1\n"))) << server.output().toStdString();
    EXPECT_EQ(server.terminate(), 0);
    EXPECT_FALSE(server.output().contains(QStringLiteral("通讯出错"))) << server.output().toStdString();
}
