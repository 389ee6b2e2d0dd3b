#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class QSocketNotifier;
class QTcpSocket;

// The listener of the classroom port (IPv4, like the classroom's
// simulators: a dual-stack listener would report every peer as
// "::ffff:a.b.c.d"). Each connection the system hands over is put to the
// window's admission rule by its peer's address first; one it refuses is
// closed at once, before a socket object is made for it, so that a flood of
// connections costs a descriptor for a moment and nothing more.
//
// It takes at most kBatch connections each time the event loop finds some
// waiting, and then returns to it: however fast they come, the uploads
// under way, the timers and the window get their turn between two batches.
class ClassroomListener : public QObject {
    Q_OBJECT

public:
    // Whether a connection from this address (as AddressText writes it) is
    // taken.
    using Admission = std::function<bool(const QString& address)>;

    static constexpr int kBatch = 64;

    ClassroomListener(Admission admit, QObject* parent);
    ~ClassroomListener() override;

    ClassroomListener(const ClassroomListener&) = delete;
    ClassroomListener& operator=(const ClassroomListener&) = delete;

    // Listens on every IPv4 address of the machine.
    bool Listen(quint16 port);
    bool IsListening() const { return m_fd >= 0; }
    // Why the last Listen failed.
    QAbstractSocket::SocketError ListenError() const { return m_listenError; }
    // Stops listening; connections taken and not yet fetched are closed.
    void Close();
    // Takes connections again after signal_AcceptError.
    void ResumeAccepting();

    // The next connection taken, owned by the caller (no parent); null when
    // none is waiting.
    QTcpSocket* NextPendingConnection();

signals:
    // A connection was taken; there is one more to fetch.
    void signal_NewConnection();
    // The system gave no connection for a reason that will not pass by
    // itself (the process's descriptors are all in use): taking stops
    // until ResumeAccepting.
    void signal_AcceptError(QAbstractSocket::SocketError error);
    // A batch has been taken, whether admitted or refused.
    void signal_BatchTaken();

private:
    void TakeBatch();

    Admission m_admit;
    int m_fd = -1;
    QSocketNotifier* m_pNotifier = nullptr;
    QAbstractSocket::SocketError m_listenError = QAbstractSocket::UnknownSocketError;
    std::deque<QTcpSocket*> m_pending;
};
