/*
 * Plays the contest server on localhost for tests, one simulator connection at a time. Accept
 * takes the newest connection and hooks its readyRead to Read. Read cuts the byte stream into
 * frames: a 4-byte big-endian body length, then the body, with the whole frame XOR-scrambled. Each
 * request is recorded, and Answer replies through Send, which frames and scrambles the same way.
 * Tests set up the answers beforehand: accounts, silent commands, one-shot reply replacements, a
 * forced login status and score memory that loses answers.
 */
#include "support/ContestTestServer.h"

#include <QDataStream>
#include <QIODevice>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <functional>

namespace testsupport {

namespace {

const char kKey[] = "Kp7Wd2Qx9Vn4Lt6R";
constexpr int kKeyLength = 16;

// Byte i is XORed with key byte i % 16, counted from the frame's start. That makes Scramble its
// own inverse, and lets the 4-byte header be unscrambled alone before the rest of the frame has
// arrived.
void Scramble(QByteArray& frame) {
    for (qsizetype i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>(frame[i] ^ kKey[i % kKeyLength]);
}

// Both Record and FirstString pin the stream version, so strings and integers are encoded the same
// way on both sides. The result is a bare body; Send adds the frame.
QByteArray Record(const std::function<void(QDataStream&)>& fields) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    fields(out);
    return body;
}

QString FirstString(const QByteArray& body) {
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_4_6);
    QString text;
    in >> text;
    return text;
}

} // namespace

ContestTestServer::ContestTestServer(quint16 port)
    : m_port(port) {
    m_server.listen(QHostAddress::LocalHost, port);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] { Accept(); });
}

// Disconnecting the signals first keeps abort from calling back into Read while this object is
// being destroyed.
ContestTestServer::~ContestTestServer() {
    if (m_peer) {
        m_peer->disconnect();
        m_peer->abort();
    }
}

void ContestTestServer::AddAccount(const QString& user, const Account& account) {
    m_accounts[user] = account;
}

void ContestTestServer::SetSilent(const QString& command, bool silent) {
    if (silent)
        m_silent.insert(command);
    else
        m_silent.erase(command);
}

void ContestTestServer::ReplaceNextReply(const QString& command, const QByteArray& body) {
    m_replacements[command] = body;
}

// The next count Score answers for known users are lost. Each lost answer still stores the score,
// and with Drop the connection is closed as well.
void ContestTestServer::StoreScoresAndLoseAnswers(LostAnswer how, int count) {
    m_bRemembersScores = true;
    m_lostAnswer = how;
    m_nLostAnswers = count;
}

// Example: count 1 with Drop. The first Score stores the score and closes the connection. When it
// is sent again it gets status 10, which means already stored. A fresh score is stored only when
// m_scoreStatus is 0.
void ContestTestServer::AnswerRemembering(qint32 userId) {
    if (!KnownUserId(userId)) {
        Send(ScoreReply(1));
        return;
    }
    const bool stored = HasStoredScore(userId);
    if (m_nLostAnswers > 0) {
        --m_nLostAnswers;
        m_storedScores.insert(userId);
        if (m_lostAnswer == LostAnswer::Drop)
            Drop();
        return;
    }
    if (stored) {
        Send(ScoreReply(10));
        return;
    }
    if (m_scoreStatus == 0)
        m_storedScores.insert(userId);
    Send(ScoreReply(m_scoreStatus));
}

void ContestTestServer::Accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // One simulator at a time: a new connection replaces the old one.
        if (m_peer) {
            m_peer->disconnect();
            m_peer->abort();
        }
        m_peer.reset(socket);
        // Leftover bytes from the old peer would throw the new peer's frame boundaries out of
        // line.
        m_received.clear();
        ++m_connections;
        QObject::connect(socket, &QTcpSocket::readyRead, [this] { Read(); });
    }
}

void ContestTestServer::Read() {
    m_received += m_peer->readAll();
    for (;;) {
        // Four bytes are needed before the length can be read. A frame whose header says 20 waits
        // until 24 bytes are buffered.
        if (m_received.size() < 4)
            return;
        QByteArray header = m_received.left(4);
        Scramble(header);
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        if (m_received.size() - 4 < static_cast<qint64>(length))
            return;
        Request request;
        // wire keeps the frame exactly as received, still scrambled. The body is taken from an
        // unscrambled copy, and an empty body is skipped without being recorded.
        request.wire = m_received.left(4 + length);
        m_received.remove(0, 4 + length);
        QByteArray frame = request.wire;
        Scramble(frame);
        request.body = frame.mid(4);
        if (request.body.isEmpty())
            continue;
        request.command = FirstString(request.body);
        m_requests.push_back(request);
        Answer(request);
    }
}

void ContestTestServer::Answer(const Request& request) {
    const QString& command = request.command;
    // Score memory takes precedence over silent commands and replacements. Silence in turn beats a
    // pending replacement, which is used once and then removed.
    if (m_bRemembersScores && command == QLatin1String("Score")) {
        QDataStream in(request.body);
        in.setVersion(QDataStream::Qt_4_6);
        QString word;
        qint32 id = 0;
        in >> word >> id;
        AnswerRemembering(id);
        return;
    }
    if (m_silent.count(command))
        return;
    if (auto replacement = m_replacements.find(command); replacement != m_replacements.end()) {
        const QByteArray body = replacement->second;
        m_replacements.erase(replacement);
        Send(body);
        return;
    }
    QDataStream in(request.body);
    in.setVersion(QDataStream::Qt_4_6);
    QString word;
    in >> word;
    if (command == QLatin1String("Login")) {
        QString user;
        QString password;
        in >> user >> password;
        const auto account = m_accounts.find(user);
        const bool known = account != m_accounts.end() && account->second.password == password;
        // A forced status overrides the account check. A known user with status 0 gets its id and
        // texts. Every other case gets the status with id 0 and empty texts, even a forced 0 for
        // an unknown user.
        const quint32 status = m_forcedLoginStatus.value_or(known ? 0u : 3u);
        const QString none[3];
        if (status == 0 && known)
            Send(LoginReply(0, account->second.userId, account->second.texts));
        else
            Send(LoginReply(status, 0, none));
    } else if (command == QLatin1String("Match") || command == QLatin1String("Map")) {
        quint32 id = 0;
        in >> id;
        // The status is changed on a copy, so m_match stays as configured for later requests.
        Match match = m_match;
        if (!KnownUserId(static_cast<qint32>(id)))
            match.status = 1;
        if (command == QLatin1String("Match")) {
            Send(MatchReply(match));
        } else {
            Send(Record([&](QDataStream& out) {
                out << QStringLiteral("Map") << match.status << match.mapName << match.mapMd5;
            }));
        }
    } else if (command == QLatin1String("Score")) {
        qint32 id = 0;
        in >> id;
        Send(ScoreReply(KnownUserId(id) ? m_scoreStatus : 1u));
    }
}

// The optional holds the id itself, so a known id of 0 still tests true.
std::optional<qint32> ContestTestServer::KnownUserId(qint32 id) const {
    for (const auto& [user, account] : m_accounts) {
        if (account.userId == id)
            return id;
    }
    return std::nullopt;
}

void ContestTestServer::Send(const QByteArray& body) {
    // Without a peer the reply is discarded.
    if (!m_peer)
        return;
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(body.size()), frame.data());
    frame += body;
    Scramble(frame);
    m_peer->write(frame);
    m_peer->flush();
}

void ContestTestServer::Drop() {
    // Unlike GoAway, this closes gracefully and keeps both the peer and the listener. GoAway
    // aborts the peer and stops listening until ComeBack listens on the same port again.
    if (m_peer)
        m_peer->disconnectFromHost();
}

void ContestTestServer::GoAway() {
    m_server.close();
    if (m_peer) {
        m_peer->disconnect();
        m_peer->abort();
        m_peer.reset();
    }
}

bool ContestTestServer::ComeBack() {
    return m_server.listen(QHostAddress::LocalHost, m_port);
}

bool ContestTestServer::Connected() const {
    return m_peer && m_peer->state() == QAbstractSocket::ConnectedState;
}

std::vector<ContestTestServer::Request> ContestTestServer::RequestsOf(const QString& command) const {
    std::vector<Request> found;
    for (const Request& request : m_requests) {
        if (request.command == command)
            found.push_back(request);
    }
    return found;
}

bool ContestTestServer::WaitForRequests(const QString& command, size_t count, int ms) {
    // qWaitFor processes events while it waits, so Read can run and record the requests it is
    // counting.
    return QTest::qWaitFor([&] { return RequestsOf(command).size() >= count; }, ms);
}

QByteArray ContestTestServer::LoginReply(quint32 status, qint32 userId, const QString (&texts)[3]) {
    return Record([&](QDataStream& out) {
        out << QStringLiteral("Login") << status << userId << texts[0] << texts[1] << texts[2];
    });
}

QByteArray ContestTestServer::MatchReply(const Match& match) {
    return Record([&](QDataStream& out) {
        // Replies start with the command name, as requests do. The group and season fields are
        // fixed strings.
        out << QStringLiteral("Match") << match.status << QStringLiteral("group") << QStringLiteral("season")
            << match.mapName << match.mapMd5 << match.start << match.end << match.now;
    });
}

QByteArray ContestTestServer::ScoreReply(quint32 status) {
    return Record([&](QDataStream& out) { out << QStringLiteral("Score") << status; });
}

} // namespace testsupport
