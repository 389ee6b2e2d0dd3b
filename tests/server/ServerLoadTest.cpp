// A classroom at once: 50 simulators on ten PCs (127.0.1.1 to 127.0.1.10)
// connected to the server window, each uploading three bundles of 1 to
// 8 MiB, some starting with single-byte writes, some hanging up half-way
// through a bundle. And 100 simulators whose uploads stall, against the
// server's memory.

#include "server/Server.h"
#include "support/LinkTestClient.h"
#include "support/ProcessStatus.h"
#include "support/QtPrint.h"
#include "support/ServerRoom.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

using testsupport::MakeBundle;
using testsupport::ProcessStatusKiB;
using testsupport::TempDir;
using testsupport::WireUpload;

namespace {

constexpr int kClients = 50;
constexpr int kClientsPerAddress = 5;
constexpr int kBundles = 3;
constexpr qsizetype kMiB = 1 << 20;
constexpr qsizetype kByteByByte = 4096;
// How long the window may stand still while the classroom uploads: at most
// two seconds in the build teachers run; the sanitizers' instrumented build
// runs everything several times slower.
#ifdef __SANITIZE_ADDRESS__
constexpr qint64 kLongestStandStill = 6000;
#else
constexpr qint64 kLongestStandStill = 2000;
#endif

struct Upload {
    QString name;
    quint64 seed = 0;
    qsizetype size = 0;
    bool complete = true;
};

struct ClientPlan {
    std::vector<Upload> uploads; // the last one may be cut off
    bool byteByByteStart = false;
    quint32 address = INADDR_LOOPBACK;
};

// A blocking socket from the local address to the server; -1 when it cannot
// connect.
int ConnectFrom(quint32 local) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A server that stops reading must fail the client, not hang it (and the
    // test joining it): connecting and sending give up after 30 s.
    const timeval sendLimit = { 30, 0 };
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    sockaddr_in from = {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(local);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(Server::kPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
        || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

QString AddressText(quint32 address) {
    return QHostAddress(address).toString();
}

std::vector<ClientPlan> MakePlans() {
    std::mt19937_64 random(20240607);
    std::vector<ClientPlan> plans(kClients);
    for (int c = 0; c < kClients; ++c) {
        ClientPlan& plan = plans[static_cast<size_t>(c)];
        plan.byteByByteStart = c % 4 == 0;
        plan.address = 0x7F000100u + static_cast<quint32>(c / kClientsPerAddress + 1);
        // Every fifth client hangs up in the middle of one of its bundles.
        const int cutAt = c % 5 == 2 ? static_cast<int>(random() % kBundles) : -1;
        for (int b = 0; b < kBundles; ++b) {
            Upload upload;
            upload.name = QStringLiteral("pupil%1-%2").arg(c, 2, 10, QLatin1Char('0')).arg(b);
            upload.seed = static_cast<quint64>(c * 16 + b + 1);
            upload.size = kMiB + static_cast<qsizetype>(random() % (7 * kMiB + 1));
            upload.complete = b != cutAt;
            plan.uploads.push_back(upload);
            if (!upload.complete)
                break;
        }
    }
    return plans;
}

bool SendAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t sent = send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// A simulator on a thread of its own, with a plain blocking socket: connect,
// wait for the start, upload, then hang up the orderly way (so that nothing
// it sent is lost to a reset) and drain the keep-alives until the server
// closes its end.
void RunClient(const ClientPlan& plan, std::atomic<int>& connected, const std::atomic<bool>& go,
    std::atomic<int>& finished, std::atomic<int>& failures) {
    const int fd = ConnectFrom(plan.address);
    if (fd < 0) {
        ++failures;
        ++finished;
        return;
    }
    ++connected;
    go.wait(false);

    bool ok = true;
    for (const Upload& upload : plan.uploads) {
        const QByteArray wire = WireUpload(upload.name, MakeBundle(upload.seed, upload.size));
        const qsizetype limit = upload.complete ? wire.size() : wire.size() / 2;
        qsizetype at = 0;
        if (plan.byteByByteStart) {
            for (; ok && at < std::min(kByteByByte, limit); ++at)
                ok = SendAll(fd, wire.constData() + at, 1);
        }
        while (ok && at < limit) {
            const qsizetype piece = std::min<qsizetype>(256 * 1024, limit - at);
            ok = SendAll(fd, wire.constData() + at, piece);
            at += piece;
        }
        if (!ok || !upload.complete)
            break;
    }
    if (!ok)
        ++failures;
    shutdown(fd, SHUT_WR);
    timeval timeout = { 10, 0 };
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char drain[4096];
    while (recv(fd, drain, sizeof drain, 0) > 0) { }
    close(fd);
    ++finished;
}

} // namespace

TEST(ServerLoad, AClassroomAtOnceStoresEveryCompleteBundleExactlyOnce) {
    const std::vector<ClientPlan> plans = MakePlans();
    TempDir programDir;
    Server window(ServerOptions { programDir.qpath() });
    window.show();
    const auto* count = window.findChild<QLabel*>(QStringLiteral("labelConnectL"));
    const auto* list = window.findChild<QTableWidget*>(QStringLiteral("list"));

    // The window's own event loop must keep turning while the bundles pour
    // in: a 20 ms timer records the longest gap between its ticks.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    QObject::connect(
        &tick, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });

    std::atomic<int> connected { 0 };
    std::atomic<bool> go { false };
    std::atomic<int> finished { 0 };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (const ClientPlan& plan : plans)
        threads.emplace_back(RunClient, std::cref(plan), std::ref(connected), std::cref(go),
            std::ref(finished), std::ref(failures));

    const bool allConnected = QTest::qWaitFor(
        [&] { return connected == kClients && count->text() == QStringLiteral("50"); }, 15000);
    EXPECT_TRUE(allConnected) << "connected " << connected << ", window shows "
                              << count->text().toStdString();
    // (No ASSERT before the clients are let go and joined: they would wait
    // for ever.) A row per PC, in the order they came.
    EXPECT_EQ(list->rowCount(), kClients / kClientsPerAddress);
    for (int row = 0; row < list->rowCount(); ++row) {
        EXPECT_TRUE(list->item(row, 0)->text().startsWith(QStringLiteral("127.0.1."))) << row;
        EXPECT_EQ(list->item(row, 1)->text(), QStringLiteral("5")) << row;
    }

    sinceTick.start();
    tick.start(20);
    go = true;
    go.notify_all();
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished == kClients; }, 90000));
    tick.stop();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_LT(longestGap, kLongestStandStill) << "the window stood still for " << longestGap << " ms";

    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return window.ClientCount() == 0 && count->text() == QStringLiteral("0") && list->rowCount() == 0;
        },
        5000));

    // Every complete bundle once, byte for byte; nothing of the cut ones, and
    // no temporary file left over.
    const QDir folder(programDir.qpath() + QStringLiteral("/StuFile"));
    const QStringList entries
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    int expected = 0;
    for (const ClientPlan& plan : plans) {
        for (const Upload& upload : plan.uploads) {
            SCOPED_TRACE(upload.name.toStdString());
            const QStringList stored = entries.filter(QRegularExpression(QStringLiteral("^") + upload.name
                + QLatin1Char('_') + QRegularExpression::escape(AddressText(plan.address))
                + QStringLiteral(R"(_\d{4}(-\d{1,2}){5}\.3d$)")));
            if (!upload.complete) {
                EXPECT_TRUE(stored.isEmpty());
                continue;
            }
            ++expected;
            ASSERT_EQ(stored.size(), 1);
            QFile file(folder.filePath(stored[0]));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == MakeBundle(upload.seed, upload.size)) << "content differs";
        }
    }
    EXPECT_GT(expected, 120);
    EXPECT_EQ(entries.size(), expected) << entries.join(QLatin1Char(' ')).toStdString();
}

TEST(ServerLoad, StalledUploadsAreDroppedAndGiveTheirMemoryBack) {
    constexpr int kStalled = 100;
    constexpr int kStallMs = 1500;
    TempDir programDir;
    Server window(ServerOptions { programDir.qpath(), 50, 2500, kStallMs });
    window.show();
    const auto* count = window.findChild<QLabel*>(QStringLiteral("labelConnectL"));
    // Students who are connected and upload nothing (more) stay, shown in
    // the table: silence between uploads is no stall.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, Server::kPort);
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
    }
    idle[0]->write(WireUpload(QStringLiteral("early"), MakeBundle(3, 700)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return count->text() == QStringLiteral("3")
                && QDir(programDir.qpath() + QStringLiteral("/StuFile"))
                       .entryList({ QStringLiteral("early_*") })
                       .size()
                == 1;
        },
        5000));

    // Each stalled simulator (five on each PC, 127.0.2.1 to 127.0.2.20)
    // uploads a bundle of 1 MiB whole, then stops within the next: a
    // quarter of them after 5 of its 8 header bytes, a quarter half-way
    // through its name, the rest half-way through its data. The bytes are
    // shared, made once.
    const QByteArray first = WireUpload(QStringLiteral("whole"), MakeBundle(1, kMiB));
    const QByteArray second = WireUpload(QStringLiteral("stalled"), MakeBundle(2, kMiB));
    const qint64 before = ProcessStatusKiB("VmRSS");
    std::atomic<int> closed { 0 };
    std::atomic<bool> giveUp { false };
    std::vector<std::thread> threads;
    for (int c = 0; c < kStalled; ++c) {
        threads.emplace_back([&, c] {
            const int fd = ConnectFrom(0x7F000200u + static_cast<quint32>(c / kClientsPerAddress + 1));
            const timeval look = { 0, 200000 };
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &look, sizeof look);
            if (fd >= 0 && SendAll(fd, first.constData(), first.size())
                && SendAll(fd, second.constData(),
                    c % 4 == 0       ? 5
                        : c % 4 == 1 ? 8 + 7
                                     : second.size() / 2)) {
                // Only keep-alives come, until the server closes (or the
                // test gives up waiting for it).
                char drain[256];
                for (ssize_t got = 1; got > 0 || (got < 0 && errno == EAGAIN && !giveUp);)
                    got = recv(fd, drain, sizeof drain, 0);
            }
            if (fd >= 0)
                close(fd);
            ++closed;
        });
    }
    qint64 peak = 0;
    const bool allClosed = QTest::qWaitFor(
        [&] {
            peak = std::max(peak, ProcessStatusKiB("VmRSS"));
            return closed == kStalled;
        },
        30000);
    giveUp = true;
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(allClosed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count->text() == QStringLiteral("3"); }, 5000));
    const auto* list = window.findChild<QTableWidget*>(QStringLiteral("list"));
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("3"));
    const qint64 after = ProcessStatusKiB("VmRSS");
    std::printf("Resident: %lld KiB before, %lld KiB at the most, %lld KiB after %d stalled uploads\n",
        static_cast<long long>(before), static_cast<long long>(peak), static_cast<long long>(after),
        kStalled);
    // A megabyte held per stalled upload would be 100 MiB. (Under
    // AddressSanitizer freed memory waits in quarantine and every thread
    // has stacks of the sanitizer's: the figure is not the server's.)
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(peak - before, 40 * 1024) << "KiB";
    EXPECT_LT(after - before, 20 * 1024) << "KiB";
#endif

    const auto* log = window.findChild<QTextEdit*>(QStringLiteral("textEdit"));
    EXPECT_EQ(log->toPlainText().count(QRegularExpression(
                  QStringLiteral("断开:127\\.0\\.2\\.\\d+:上传中断,1\\.5秒未收到数据,未收完的文件已删除\n"))),
        kStalled);
    // The whole bundles are kept, the stalled ones leave nothing.
    const QStringList entries = QDir(programDir.qpath() + QStringLiteral("/StuFile"))
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_FALSE(entries.isEmpty());
    EXPECT_TRUE(entries.filter(QStringLiteral("stalled")).isEmpty()) << entries.join(' ').toStdString();
    EXPECT_TRUE(entries.filter(QStringLiteral(".part")).isEmpty()) << entries.join(' ').toStdString();
    for (const auto& socket : idle)
        EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
}

// A classroom behind one address (a router, a terminal server): every
// student's Morvane is served, whether all upload at once as they connect
// or first hold their links idle, as Morvane does, and upload later; and
// when an idle flood from other addresses fills the server, the students
// who connect at once take the places of its silent connections, not one
// another's before their bundles come.
TEST(ServerLoad, TwentyStudentsBehindOneAddressAreAllStored) {
    constexpr int kStudents = 20;
    const struct {
        const char* what;
        bool idleFirst;
        int floodAddresses; // of three connections each
    } cases[] = {
        { "uploading as they connect", false, 0 },
        { "holding their links idle, then each uploading", true, 0 },
        { "connecting at once beside an idle flood that fills the server, then each uploading", true, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir programDir;
        Server window(ServerOptions { programDir.qpath(), 50 });
        const auto* count = window.findChild<QLabel*>(QStringLiteral("labelConnectL"));
        constexpr quint32 kRouter = 0x7F000309u;
        std::optional<testsupport::RoomFor> room;
        std::vector<int> flood;
        if (c.floodAddresses > 0) {
            room.emplace(window, 3 * c.floodAddresses);
            for (int i = 0; i < 3 * c.floodAddresses; ++i)
                flood.push_back(ConnectFrom(0x7F000401u + static_cast<quint32>(i % c.floodAddresses)));
            EXPECT_TRUE(testsupport::AllSilentPastProgress(flood));
        }
        const auto closeFlood = qScopeGuard([&] {
            for (int fd : flood)
                close(fd);
        });

        std::atomic<int> connected { 0 };
        std::atomic<bool> go { !c.idleFirst };
        std::atomic<int> finished { 0 };
        std::atomic<int> receipts { 0 };
        std::vector<std::thread> threads;
        for (int s = 0; s < kStudents; ++s) {
            threads.emplace_back([&, s] {
                const int fd = ConnectFrom(kRouter);
                if (fd >= 0) {
                    // Beside the flood: until the server has kept the link
                    // (its keep-alive comes) or closed it.
                    const timeval limit = { 10, 0 };
                    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                    char first;
                    if (c.floodAddresses > 0)
                        (void)recv(fd, &first, 1, MSG_PEEK);
                    ++connected;
                    go.wait(false);
                    const QByteArray wire = WireUpload(
                        QStringLiteral("student%1").arg(s), MakeBundle(static_cast<quint64>(100 + s), 20000));
                    // Until the receipt has come: keep-alives and it.
                    const QByteArray receipt = testsupport::WireReceipt(QStringLiteral("student%1").arg(s));
                    QByteArray heard;
                    if (SendAll(fd, wire.constData(), wire.size())) {
                        char piece[4096];
                        for (ssize_t got;
                             !heard.contains(receipt) && (got = recv(fd, piece, sizeof piece, 0)) > 0;)
                            heard.append(piece, got).replace(testsupport::WireKeepAlive(), QByteArray());
                    }
                    if (heard.contains(receipt))
                        ++receipts;
                    close(fd);
                }
                ++finished;
            });
        }
        if (c.idleFirst) {
            // All twenty links held at once, as the window shows.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return connected == kStudents
                        && (c.floodAddresses > 0 || count->text() == QString::number(kStudents));
                },
                10000))
                << "connected " << connected << ", window shows " << count->text().toStdString();
            go = true;
            go.notify_all();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished == kStudents; }, 30000));
        go = true;
        go.notify_all();
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(receipts, kStudents);
        const QStringList stored = QDir(programDir.qpath() + QStringLiteral("/StuFile"))
                                       .entryList({ QStringLiteral("student*_127.0.3.9_*.3d") }, QDir::Files);
        EXPECT_EQ(stored.size(), kStudents) << stored.join(' ').toStdString();
        for (int s = 0; s < kStudents; ++s) {
            const QStringList mine = stored.filter(QRegularExpression(QStringLiteral("^student%1_").arg(s)));
            ASSERT_EQ(mine.size(), 1) << s;
            QFile file(programDir.qpath() + QStringLiteral("/StuFile/") + mine[0]);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == MakeBundle(static_cast<quint64>(100 + s), 20000)) << s;
        }
        const QString log = window.findChild<QTextEdit*>(QStringLiteral("textEdit"))->toPlainText();
        EXPECT_FALSE(log.contains(QStringLiteral("拒绝连接"))) << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("让出连接")), c.floodAddresses > 0) << log.toStdString();
    }
}
