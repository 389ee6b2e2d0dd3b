#pragma once

#include "classlink/LinkDecoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;
class Server;

// What a receiver is given besides its socket.
struct ReceiverOptions {
    // The folder a relative receive folder lies under; empty: the program's
    // own folder.
    QString programDir;
    int keepAliveMs = 2500;
    // An upload that has begun and then receives nothing for this long is
    // dropped, so that a stalled simulator holds neither its connection nor
    // its half bundle for ever.
    int stallTimeoutMs = 60000;
    // Nor does one that trickles: an upload has this long, and one second
    // more for every minUploadBytesPerSecond bytes of its bundle that have
    // come, so all of it has this long and a second for each such piece of
    // its declared size. A classroom network that brings at least that much
    // on average finishes; a byte now and then is dropped after the grace.
    int uploadGraceMs = 120000;
    qint64 minUploadBytesPerSecond = 8192;
    // An upload counts as under way, and keeps its place when the server is
    // full, only while it makes progress: a byte came within this long, and
    // after its first such stretch it keeps minUploadBytesPerSecond on
    // average. Morvane sends its whole bundle at once; a link that sends a
    // byte now and then is as idle as one that sends nothing. An idle link
    // that has connected or sent something within this long gives way to a
    // newcomer only after those silent longer (ConnectionPlaces).
    int progressMs = 2000;
    // Whether the connection's lines are logged one by one: those of a
    // connection that came while the server was full are counted in the
    // window's summary instead, but for its stored bundles and failed
    // writes.
    bool announce = true;
};

// The classroom server's receiver for one connection. It unscrambles what
// the simulator sends, takes each Up3DFileMessage apart and stores the
// bundle in the receive folder under its SubmittedFileName, answers each
// stored bundle with its receipt (UploadReceipt), sends the keep-alive every
// 2.5 s, and reports connection events as log lines.
//
// A bundle is written to a hidden temporary file in the receive folder as
// it arrives and renamed to its name once its last byte is in, so the folder
// never shows half a bundle and a bundle never has to fit in memory. An
// upload that stops half-way is dropped after a minute of silence, one that
// falls behind the slowest pace a classroom network has after two minutes
// (ReceiverOptions); a simulator that is only connected, uploading nothing,
// stays as long as it likes.
//
// When the server is full, a new connection may take the place of this one
// (Server); the receiver says whether it is idle or under way, and takes in
// what waits to be read before its place is taken.
class CClient : public QObject {
    Q_OBJECT

public:
    // Largest bundle taken. A bundle is a robot file, a robot program, a
    // playground with its ground picture and a short text: a few megabytes.
    // Anything beyond this closes the connection.
    static constexpr qint32 kMaxDataLength = 512 << 20;
    // Largest name block: a name of 1024 UTF-16 code units.
    static constexpr qint32 kMaxNameLength = 4 + 2 * 1024;
    // Copies of one name from one address within one second, beyond which
    // a bundle is refused as "文件已存在".
    static constexpr int kMaxCopies = 999;

    // Takes over the accepted socket. `folder` is the window's receive-folder
    // text, read anew for every bundle; `window` (may be null) gets the log.
    CClient(QTcpSocket* socket, QString* folder, Server* window, const ReceiverOptions& options = {});
    ~CClient() override;

    CClient(const CClient&) = delete;
    CClient& operator=(const CClient&) = delete;

    // 1 from construction, 0 once the peer has gone; the window deletes
    // receivers whose flag is 0.
    int m_nAlive = 1;
    // The peer's address, dotted decimal for IPv4.
    QString m_sIp;

    // Whether the link is under way: an upload that makes progress
    // (ReceiverOptions::progressMs), or a receipt that the system has not
    // yet taken to send. A link under way gives way to a newcomer only when
    // its address holds more than its share of the places.
    bool UnderWay() const { return m_bUnderWay; }
    // Whether the link is under way with a bundle: its data has begun to
    // come and keeps coming, or its receipt waits. A student is being
    // served on it.
    bool CarriesBundle() const { return m_bUnderWay && (m_bReceiptPending || m_uploadBytes > 0); }
    // Takes in what has come and not yet been read; whether anything had.
    // Bytes that wait to be read make no link idle: they may be a student's
    // bundle.
    bool TakeWaiting();
    // How long nothing has come on the link (ms): since its last read, or
    // since it connected when nothing ever has.
    qint64 SilentMs() const { return m_sinceRead.elapsed(); }
    // Closes the connection whose place a new one takes; the window logs
    // it, this line by line would not.
    void GiveWay();

signals:
    void signal_Print(const QString& text);
    // Something came from the peer, or the link turned idle or under way.
    void signal_Heard();
    // The peer has gone, or the connection was closed: its place is free.
    void signal_Gone();

private slots:
    void slot_GetMsg();
    void slot_Disconnect();
    void slot_NetError();
    void slot_Timer();

private:
    void CheckPace();
    void EndUploadClock();
    // Whether the upload under way makes progress, and then for how long
    // at least it does if nothing more comes (ms).
    bool Progressing(qint64& forMs) const;
    // Works out UnderWay anew; whether it or CarriesBundle changed.
    bool UpdateUnderWay();
    // A line of the connection's own, left to the window's count when the
    // connection came while the server was full.
    void Say(const QString& line);
    // Closes the connection after a log line of its own.
    void Drop(const QString& line);
    void Refuse(const QString& reason);
    void StartFile();
    void WriteData(const char* data, qint64 size);
    void FinishFile();
    int MoveInPlace(const QString& folder, const QDateTime& received, QString& target);
    int RenameToFreeName(
        const QString& from, const QString& folder, const QDateTime& received, QString& target) const;
    void DiscardFile();
    void ResetMessage();
    void WriteFailed(const QString& where, int errorNumber);

    // Unscrambles and cuts the stream into uploads; holds the message under
    // way (its lengths, how much of it came, the key position).
    LinkDecoder m_decoder;
    // The submitted name, made safe for a file name.
    QString m_sName;
    // The hidden file of the bundle under way; -1 when it cannot be stored
    // (the rest of the message is then read and dropped, so the next message
    // is found). Written straight to the system, so that a failure comes
    // with the system's reason.
    int m_partFd = -1;
    QString m_partPath;
    // What one read takes from the socket; released after each message, so
    // a connection that is only kept open holds no more than its socket.
    QByteArray m_buffer;
    QTcpSocket* m_pSocket = nullptr;
    QTimer* m_pTimer = nullptr;
    // Runs while a message is under way, started again by every read.
    QTimer* m_pStallTimer = nullptr;
    // Fires when the message under way would be behind its pace, if no more
    // came; m_uploadClock runs from its first byte (invalid between
    // messages), m_uploadBytes counts its data.
    QTimer* m_pPaceTimer = nullptr;
    QElapsedTimer m_uploadClock;
    qint64 m_uploadBytes = 0;
    // All bytes of the message under way, header and name included.
    qint64 m_messageBytes = 0;
    // Fires when the upload under way would stop making progress.
    QTimer* m_pProgressTimer = nullptr;
    bool m_bUnderWay = false;
    // CarriesBundle as last said.
    bool m_bCarrying = false;
    bool m_bReceiptPending = false;
    // Runs from the connection's start and from every read.
    QElapsedTimer m_sinceRead;
    QString* m_pFolder = nullptr;
    QString m_programDir;
    int m_keepAliveMs = 2500;
    int m_stallTimeoutMs = 60000;
    int m_uploadGraceMs = 120000;
    qint64 m_minUploadBytesPerSecond = 8192;
    int m_progressMs = 2000;
    bool m_bQuiet = false;
    // The connection's end is logged once, by whoever ends it.
    bool m_bEndLogged = false;
};
