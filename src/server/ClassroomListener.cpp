#include "server/ClassroomListener.h"

#include "server/ServerAddress.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <cerrno>
#include <utility>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QAbstractSocket::SocketError SocketErrorOf(int errorNumber) {
    switch (errorNumber) {
    case EADDRINUSE:
        return QAbstractSocket::AddressInUseError;
    case EACCES:
    case EPERM:
        return QAbstractSocket::SocketAccessError;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        return QAbstractSocket::SocketResourceError;
    default:
        return QAbstractSocket::UnknownSocketError;
    }
}

} // namespace

ClassroomListener::ClassroomListener(Admission admit, QObject* parent)
    : QObject(parent)
    , m_admit(std::move(admit)) { }

ClassroomListener::~ClassroomListener() {
    Close();
}

bool ClassroomListener::Listen(quint16 port) {
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_listenError = SocketErrorOf(errno);
        return false;
    }
    // A server started again at once finds the port free, though the
    // connections of the one before still linger.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // The longest queue the system allows: a student's connection that comes
    // in a flood waits its turn instead of being dropped and tried again
    // seconds later.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, SOMAXCONN) != 0) {
        m_listenError = SocketErrorOf(errno);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_pNotifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &ClassroomListener::TakeBatch);
    return true;
}

void ClassroomListener::Close() {
    delete std::exchange(m_pNotifier, nullptr);
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    for (QTcpSocket* socket : std::exchange(m_pending, {}))
        delete socket;
}

void ClassroomListener::ResumeAccepting() {
    if (m_pNotifier)
        m_pNotifier->setEnabled(true);
}

QTcpSocket* ClassroomListener::NextPendingConnection() {
    if (m_pending.empty())
        return nullptr;
    QTcpSocket* socket = m_pending.front();
    m_pending.pop_front();
    return socket;
}

void ClassroomListener::TakeBatch() {
    int taken = 0;
    while (m_fd >= 0 && taken < kBatch) {
        sockaddr_storage peer {};
        socklen_t size = sizeof peer;
        const int fd
            = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Asked again at once, the system would only say so again:
                // the window takes it up once descriptors may be free.
                m_pNotifier->setEnabled(false);
                emit signal_AcceptError(QAbstractSocket::SocketResourceError);
                break;
            }
            // Nothing more waits, or a connection that went before it was
            // taken: its error is the system's, not the listener's.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            ++taken;
            continue;
        }
        ++taken;
        QHostAddress address;
        address.setAddress(reinterpret_cast<const sockaddr*>(&peer));
        if (!m_admit(AddressText(address))) {
            ::close(fd);
            continue;
        }
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(fd)) {
            delete socket;
            ::close(fd);
            continue;
        }
        m_pending.push_back(socket);
        emit signal_NewConnection();
    }
    if (taken > 0)
        emit signal_BatchTaken();
}
