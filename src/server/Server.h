#pragma once

#include "server/CClient.h"
#include "server/ConnectionPlaces.h"
#include "server/ServerClass.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class ClassroomListener;
class QSystemTrayIcon;
class QTimer;

// What the window is given: where it is installed and how often it updates.
struct ServerOptions {
    // The program folder, which relative receive folders lie under; empty:
    // the program's own folder.
    QString programDir;
    int updateMs = 1000;
    // The receivers' timings (ReceiverOptions).
    int keepAliveMs = ReceiverOptions().keepAliveMs;
    int stallTimeoutMs = ReceiverOptions().stallTimeoutMs;
    int uploadGraceMs = ReceiverOptions().uploadGraceMs;
    qint64 minUploadBytesPerSecond = ReceiverOptions().minUploadBytesPerSecond;
    int progressMs = ReceiverOptions().progressMs;
    // What a full server does instead of a line per connection (refused
    // ones, those that gave way, those that came) is said once in this
    // long; and for this long after it was last full, new connections are
    // counted, not logged one by one.
    int refusalLogMs = 60000;
};

// The classroom server's window. It listens for simulators on port 4480,
// keeps one receiver (CClient) per connection, and shows its own address,
// the live connections grouped by address, a log (newest line first), the
// receive folder and the scores of the stored bundles. It lives in the
// system tray as well.
class Server : public QMainWindow {
    Q_OBJECT

public:
    static constexpr quint16 kPort = 4480;
    // The score table is rebuilt at every 31st update.
    static constexpr int kScoreRefreshTicks = 30;
    // The log keeps this many lines, the newest.
    static constexpr int kMaxLogLines = 1000;

    // No one on the network can take the server's descriptors: all
    // connections together are at most this many, fewer when the process's
    // descriptor limit leaves less: each connection counts two descriptors
    // (its socket and its bundle's part file), and beyond those the server
    // had at start, kReservedDescriptors stay free for Qt's own needs (a new
    // thread's wake-up descriptors, the folder dialog, the score table's
    // files, ...), whose failure would end the program. Any address may
    // hold any number (a classroom behind one router is one address); when
    // all places are taken, a new connection takes the place of an idle
    // connection that has stayed silent longer than an upload's progress
    // window, of the address that holds the most first, and only when none
    // has, of a newer one or of an upload of an address holding more than
    // its share (ConnectionPlaces), so each address keeps its share and
    // students who submit get in, while a bundle that came is stored and
    // confirmed first.
    static constexpr int kMaxConnections = 1000;
    static constexpr int kReservedDescriptors = 64;
    static constexpr int kDescriptorsPerConnection = 2;

    explicit Server(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    explicit Server(const ServerOptions& options, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~Server() override;

    // Rebuilds the score table from the bundles in the receive folder.
    void RefreshScores();

    const QString& ReceiveFolder() const { return m_sFolder; }
    // Receivers alive or not yet deleted; a receiver whose connection has
    // ended is deleted as soon as its own signal has returned.
    int ClientCount() const { return static_cast<int>(m_clients.size()); }
    // How many connections may be open at once now, under the process's
    // descriptor limit.
    int ConnectionCap() const;
    // Raises the process's descriptor limit as far as the system allows,
    // up to what kMaxConnections need. Called once, before the window.
    static void RaiseDescriptorLimit();

public slots:
    // Puts a line at the top of the log (and on standard output).
    void slot_Print(const QString& text);

private slots:
    void slot_Add();
    void slot_Timer();
    void slot_Button();

private:
    void ShowServerIp();
    bool Listen();
    void RemoveLeftoverParts();
    // Whether a new connection from the address is taken, closing another
    // to make room when the server is full.
    bool Admit(const QString& address);
    void GiveWay(CClient* client);
    void EraseGone();
    void DropAllClients();
    // Says what a full server did instead of a line per connection since it
    // was last said, at most once in refusalLogMs.
    void LogFull();

    // Per address, how many connections something happened to within a
    // minute, for a line that names the addresses with the most.
    class Tally {
    public:
        void Add(const QString& address);
        bool Empty() const { return m_total == 0; }
        // "a(3个),b(1个)等7个地址", the five with the most by name; emptied.
        QString Take();

    private:
        std::unordered_map<QString, int, AddressHash> m_counts;
        // Connections of addresses beyond the ones counted by name.
        int m_others = 0;
        int m_total = 0;
    };

    ClassroomListener* m_pServer = nullptr;
    // In order of acceptance; m_index finds a receiver's entry.
    std::list<std::unique_ptr<CClient>> m_clients;
    std::unordered_map<const CClient*, std::list<std::unique_ptr<CClient>>::iterator> m_index;
    ConnectionPlaces m_places;
    // Receivers whose connection ended, deleted once their signal returned.
    std::vector<CClient*> m_gone;
    QTimer* m_pTimer = nullptr;
    QString m_sFolder;
    int m_nTick = 0;
    Ui::ServerClass ui;
    QSystemTrayIcon* m_pTrayIcon = nullptr;
    ReceiverOptions m_receiverOptions;
    int m_updateMs = 1000;
    // The part files a killed server left are removed once, when this one
    // first holds the port: while another server holds it, they may be its.
    bool m_bLeftoversRemoved = false;
    // Accepting stopped on an error (the process's descriptors all in use);
    // it is taken up again at every update until a connection comes in.
    bool m_bAcceptFailed = false;
    // The descriptors that were open before the first connection.
    int m_startDescriptors = 0;
    QElapsedTimer m_clock;
    int m_refusalLogMs = 60000;
    // Since the full server's lines were last said: connections refused,
    // closed to make room, and those that came, per address; when that was
    // last said (ms of m_clock), when the server was last full, and its cap
    // then.
    Tally m_refused;
    Tally m_givenWay;
    Tally m_cameWhileFull;
    qint64 m_fullLogged = -1;
    qint64 m_lastFull = -1;
    int m_fullCap = 0;
};
