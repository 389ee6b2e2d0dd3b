#include "server/Server.h"

#include "platform/ProgramDir.h"
#include "server/ClassroomListener.h"
#include "server/ServerAddress.h"
#include "server/ServerReasons.h"
#include "server/SubmittedFileName.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHostAddress>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkInterface>
#include <QPushButton>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include <sys/resource.h>

namespace {

// Idle links whose waiting bytes a newcomer has read, at most, before it
// looks no further for one: bytes that keep coming on link after link are
// uploads, not idleness.
constexpr int kLinksSettled = 16;
// Addresses a full server counts by name within a minute; more are counted
// together, so that a flood from every address there is costs no more.
constexpr size_t kTalliedAddresses = 1024;
// Addresses named in a line of the full server's, those with the most.
constexpr size_t kNamed = 5;

// The descriptors the process has open now.
int OpenDescriptors() {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error))
        ++count;
    // Less the one that reads the folder.
    return std::max(count - 1, 0);
}

} // namespace

Server::Server(QWidget* parent, Qt::WindowFlags flags)
    : Server(ServerOptions(), parent, flags) { }

Server::Server(const ServerOptions& options, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_places(options.progressMs)
    , m_receiverOptions { options.programDir.isEmpty()
            ? QString::fromStdString(platform::ProgramDir().string())
            : options.programDir,
        options.keepAliveMs, options.stallTimeoutMs, options.uploadGraceMs, options.minUploadBytesPerSecond,
        options.progressMs }
    , m_updateMs(options.updateMs)
    , m_refusalLogMs(options.refusalLogMs) {
    m_clock.start();
    ui.setupUi(this);
    // Each line would be kept a second time for an undo no one can ask for.
    ui.textEdit->setUndoRedoEnabled(false);
    setWindowIcon(QIcon(QStringLiteral(":/Server/Icon.PNG")));

    m_sFolder = QStringLiteral("StuFile");
    RefreshScores();
    connect(ui.button, &QPushButton::clicked, this, &Server::slot_Button);

    setWindowTitle(QStringLiteral("教育版服务器"));
    m_pTrayIcon = new QSystemTrayIcon(windowIcon(), this);
    m_pTrayIcon->setToolTip(windowTitle());
    auto* trayMenu = new QMenu(this);
    trayMenu->addAction(QStringLiteral("最小化到托盘"), this, &QWidget::hide);
    trayMenu->addAction(QStringLiteral("还原"), this, &QWidget::showNormal);
    trayMenu->addSeparator();
    trayMenu->addAction(QStringLiteral("退出"), qApp, &QCoreApplication::quit);
    m_pTrayIcon->setContextMenu(trayMenu);
    m_pTrayIcon->show();

    ShowServerIp();

    m_startDescriptors = OpenDescriptors();
    m_pServer = new ClassroomListener([this](const QString& address) { return Admit(address); }, this);
    connect(m_pServer, &ClassroomListener::signal_NewConnection, this, &Server::slot_Add);
    connect(m_pServer, &ClassroomListener::signal_BatchTaken, this, &Server::LogFull);
    // The listener stops accepting after such an error, until the next
    // update, when descriptors may be free again.
    connect(
        m_pServer, &ClassroomListener::signal_AcceptError, this, [this](QAbstractSocket::SocketError error) {
            if (!std::exchange(m_bAcceptFailed, true))
                slot_Print(QStringLiteral("服务端出错:") + SocketReason(error));
        });
    if (Listen())
        ui.labelConnectL->setText(QStringLiteral("0"));

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &Server::slot_Timer);
    m_pTimer->start(m_updateMs);
}

Server::~Server() {
    m_pTimer->stop();
    DropAllClients();
    m_pServer->Close();
}

bool Server::Listen() {
    if (m_pServer->Listen(kPort)) {
        slot_Print(QStringLiteral("监听端口:%1").arg(kPort));
        if (!std::exchange(m_bLeftoversRemoved, true))
            RemoveLeftoverParts();
        return true;
    }
    slot_Print(QStringLiteral("服务端出错:") + SocketReason(m_pServer->ListenError()));
    m_pServer->Close();
    return false;
}

void Server::RemoveLeftoverParts() {
    // Only what a receiver names its files while they come in; anything else
    // in the folder is the teacher's.
    QDir folder(ResolveReceiveFolder(m_sFolder, m_receiverOptions.programDir));
    int removed = 0;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsReceivingPartName(entry.fileName()) && !entry.isSymLink() && folder.remove(entry.fileName()))
            ++removed;
    }
    if (removed > 0)
        slot_Print(QStringLiteral("删除了上次未收完的文件:%1个").arg(removed));
}

int Server::ConnectionCap() const {
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return kMaxConnections;
    const qint64 available = static_cast<qint64>(std::min<rlim_t>(limit.rlim_cur, 1 << 24))
        - m_startDescriptors - kReservedDescriptors;
    return static_cast<int>(std::clamp<qint64>(available / kDescriptorsPerConnection, 0, kMaxConnections));
}

void Server::RaiseDescriptorLimit() {
    // Enough for every connection the server allows, with room to spare
    // for what it has open besides; never lowered.
    constexpr rlim_t kWanted = kMaxConnections * kDescriptorsPerConnection + 2 * kReservedDescriptors;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kWanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? kWanted : std::min(limit.rlim_max, kWanted);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

bool Server::Admit(const QString& address) {
    const int cap = ConnectionCap();
    if (m_places.Live() < cap)
        return true;
    const qint64 now = m_clock.elapsed();
    m_lastFull = now;
    m_fullCap = cap;
    for (int settled = 0; settled < kLinksSettled; ++settled) {
        CClient* giver = m_places.Giver(address, cap, now);
        if (!giver)
            break;
        // What came on it and waits is read first, and the choice made
        // again: it may be a student's bundle, or its last bytes, whose
        // receipt then leaves before the link can go. (Reading may also end
        // the link, and free its place.)
        if (!giver->TakeWaiting()) {
            m_places.GaveWay(giver->m_sIp, address, now);
            GiveWay(giver);
            return true;
        }
        if (m_places.Live() < cap)
            return true;
    }
    m_refused.Add(address);
    return false;
}

void Server::GiveWay(CClient* client) {
    m_givenWay.Add(client->m_sIp);
    client->GiveWay();
    m_places.Remove(client);
    // Deleted at once: under a flood, every receiver kept until the next
    // update would be memory and a socket object held for nothing.
    const auto found = m_index.find(client);
    if (found != m_index.end()) {
        m_clients.erase(found->second);
        m_index.erase(found);
    }
}

void Server::EraseGone() {
    for (CClient* client : std::exchange(m_gone, {})) {
        const auto found = m_index.find(client);
        if (found != m_index.end()) {
            m_clients.erase(found->second);
            m_index.erase(found);
        }
    }
}

void Server::DropAllClients() {
    m_gone.clear();
    m_index.clear();
    for (const auto& client : m_clients)
        m_places.Remove(client.get());
    m_clients.clear();
}

void Server::Tally::Add(const QString& address) {
    ++m_total;
    const auto found = m_counts.find(address);
    if (found != m_counts.end())
        ++found->second;
    else if (m_counts.size() < kTalliedAddresses)
        m_counts.emplace(address, 1);
    else
        ++m_others;
}

QString Server::Tally::Take() {
    std::vector<std::pair<QString, int>> addresses(m_counts.begin(), m_counts.end());
    std::sort(addresses.begin(), addresses.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QStringList named;
    for (size_t i = 0; i < std::min(kNamed, addresses.size()); ++i)
        named << QStringLiteral("%1(%2个)").arg(addresses[i].first).arg(addresses[i].second);
    QString line = named.join(QLatin1Char(','));
    if (m_others > 0)
        line += QStringLiteral("等%1个以上地址").arg(addresses.size());
    else if (addresses.size() > kNamed)
        line += QStringLiteral("等%1个地址").arg(addresses.size());
    m_counts.clear();
    m_others = 0;
    m_total = 0;
    return line;
}

void Server::LogFull() {
    const qint64 now = m_clock.elapsed();
    if ((m_fullLogged >= 0 && now - m_fullLogged < m_refusalLogMs)
        || (m_refused.Empty() && m_givenWay.Empty() && m_cameWhileFull.Empty()))
        return;
    m_fullLogged = now;
    const QString full = QStringLiteral(":连接总数已达上限(%1个)").arg(m_fullCap);
    // Newest first in the log: what came, then whom it cost.
    if (!m_refused.Empty())
        slot_Print(QStringLiteral("拒绝连接:") + m_refused.Take() + full);
    if (!m_givenWay.Empty())
        slot_Print(QStringLiteral("让出连接:") + m_givenWay.Take() + full
            + QStringLiteral(",连接最多的地址空闲最久的连接让给了新连接"));
    if (!m_cameWhileFull.Empty())
        slot_Print(QStringLiteral("连接:") + m_cameWhileFull.Take() + full
            + QStringLiteral(",满员前后一分钟内的新连接不逐个记录"));
}

void Server::ShowServerIp() {
    const QString address = ShownServerAddress(QNetworkInterface::allAddresses());
    if (!address.isNull())
        ui.labelIp->setText(address);
}

void Server::slot_Print(const QString& text) {
    QTextDocument* log = ui.textEdit->document();
    QTextCursor cursor(log);
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(text + QLatin1Char('\n'));
    // The oldest lines go: a server that runs for weeks, or is flooded with
    // connections, keeps its memory. (The block after the last line is the
    // empty one the newest line's "\n" started with.)
    if (log->blockCount() > kMaxLogLines + 1) {
        QTextCursor oldest(log->findBlockByNumber(kMaxLogLines));
        oldest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        oldest.removeSelectedText();
    }
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

void Server::slot_Add() {
    // Every pending connection, even if several came with one signal.
    while (QTcpSocket* socket = m_pServer->NextPendingConnection()) {
        ReceiverOptions options = m_receiverOptions;
        // A flood's connections would push every other line out of the log:
        // while the server is full, and for a while after, they are counted.
        if (m_lastFull >= 0 && m_clock.elapsed() - m_lastFull < m_refusalLogMs) {
            options.announce = false;
            m_cameWhileFull.Add(AddressText(socket->peerAddress()));
        }
        auto owned = std::make_unique<CClient>(socket, &m_sFolder, this, options);
        CClient* client = owned.get();
        connect(client, &CClient::signal_Heard, this,
            [this, client] { m_places.Refile(client, client->UnderWay(), client->CarriesBundle()); });
        // Its place is free at once; the receiver goes once its signal has
        // returned.
        connect(client, &CClient::signal_Gone, this, [this, client] {
            m_places.Remove(client);
            m_gone.push_back(client);
            if (m_gone.size() == 1)
                QMetaObject::invokeMethod(this, &Server::EraseGone, Qt::QueuedConnection);
        });
        m_places.Add(client, client->m_sIp, client->UnderWay(), client->CarriesBundle());
        m_clients.push_back(std::move(owned));
        m_index.emplace(client, std::prev(m_clients.end()));
        m_bAcceptFailed = false;
    }
}

void Server::slot_Timer() {
    m_pTimer->stop();
    ui.list->clearContents();
    ui.list->setRowCount(0);

    if (m_nTick >= kScoreRefreshTicks) {
        m_sFolder = ui.lineEdit->text();
        RefreshScores();
    } else {
        ++m_nTick;
    }
    ShowServerIp();

    if (!m_pServer->IsListening() && !Listen()) {
        DropAllClients();
        ui.labelConnectL->setText(QStringLiteral("0"));
        m_pTimer->start(m_updateMs);
        return;
    }

    LogFull();
    if (m_bAcceptFailed)
        m_pServer->ResumeAccepting();

    // One row per address, in order of first appearance.
    std::vector<std::pair<QString, int>> groups;
    std::unordered_map<QString, size_t, AddressHash> rows;
    for (const auto& client : m_clients) {
        if (client->m_nAlive == 0)
            continue;
        const auto [row, added] = rows.try_emplace(client->m_sIp, groups.size());
        if (added)
            groups.emplace_back(client->m_sIp, 1);
        else
            ++groups[row->second].second;
    }
    const bool sorting = ui.list->isSortingEnabled();
    ui.list->setSortingEnabled(false);
    ui.list->setRowCount(static_cast<int>(groups.size()));
    for (int row = 0; row < static_cast<int>(groups.size()); ++row) {
        ui.list->setItem(row, 0, new QTableWidgetItem(groups[static_cast<size_t>(row)].first));
        ui.list->setItem(
            row, 1, new QTableWidgetItem(QString::number(groups[static_cast<size_t>(row)].second)));
    }
    ui.list->setSortingEnabled(sorting);

    ui.labelConnectL->setText(QString::number(m_places.Live()));
    m_pTimer->start(m_updateMs);
}

void Server::slot_Button() {
    m_sFolder = ui.lineEdit->text();
    const QString start = ResolveReceiveFolder(m_sFolder, m_receiverOptions.programDir);
    const QString chosen
        = QFileDialog::getExistingDirectory(this, QStringLiteral("浏览"), start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    m_sFolder = chosen;
    ui.lineEdit->setText(chosen);
    RefreshScores();
}
