#pragma once

#include "LxSClient.h"
#include "LxSProtocol.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

// The default account's password the attacks log on with where they use the right one.
constexpr char kLxsAttackPassword[] = "s3cret-Pass";

// The operator's own client logging on with the right password from host; how long the log-on took to be answered in
// *ms, as the server promises it: from the request, not counting the handshake before it (a loaded machine's own).
inline int OperatorLogon(const QString& host, quint16 port, qint64* ms)
{
    LxSClient client;
    client.TrustAnyCertificate(true);
    int rc = client.Connect(host, port, 60000);
    QElapsedTimer clock;
    clock.start();
    if (rc == LxSClient::Ok)
        rc = client.Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kLxsAttackPassword));
    *ms = clock.elapsed();
    return rc;
}

enum class Attack {
    HalfHandshakes,
    HalfHandshakesOneNetwork,
    HalfHandshakesIPv6,
    FullHandshakes,
    ConnectClose,
    ConnectCloseManyAddresses,
    Churn,
    GuessOneAddress,
    GuessManyAddresses,
    MadeUpNames,
    SharedAddress,
    ManySessions,
    SessionsFromManyAddresses,
    BusyRequests
};

// Drives one attack on its own thread and event loop, so that it goes on while the test's own client
// waits for its blocking log-on. Every peer is a loopback address.
class Attacker : public QObject
{
public:
    // scale: how many peers (half handshakes: how many in all, at most inFlight at once).
    // slice of slices: the share of the peers this one makes when several processes make one attack together.
    Attacker(Attack attack, quint16 port, int scale, int inFlight = 1000, int slice = 0, int slices = 1)
        : m_attack(attack), m_port(port), m_scale(scale), m_inFlight(inFlight), m_slice(slice), m_slices(slices)
    {
    }
    // The longest a half handshake stayed open before the server closed it, in ms.
    qint64 LongestHalfMs() const { return m_longest.load(); }
    // Half handshakes opened, names made up, or connections churned.
    int Made() const { return m_made; }
    // Log-ons sent and answered, the slowest answer (ms) and how many took longer than the server promises.
    int Answers() const { return m_answers; }
    qint64 SlowestAnswerMs() const { return m_slowest; }
    int LateAnswers() const { return m_late; }
    // The flood stands: every peer Begin made got as far as its attack takes it (connected, its handshake done, or its
    // first log-on answered) or was closed before, or, for the attacks that go on making connections, the first hundred
    // did. Counted in peers, not in time: a slow sender only gets there later.
    bool InPlace() const { return m_wave > 0 && m_reached >= m_wave; }

    void Begin()
    {
        m_beginning = true;
        switch (m_attack) {
        case Attack::HalfHandshakes:
        case Attack::HalfHandshakesOneNetwork:
        case Attack::HalfHandshakesIPv6:
            // TLS record headers announcing handshakes that never come, at most m_inFlight at once.
            for (int i = 0; i < std::min(m_scale, m_inFlight) / m_slices; ++i)
                Half();
            break;
        case Attack::FullHandshakes:
            for (int i = m_slice; i < m_scale / 2; i += m_slices)
                Tls(QStringLiteral("127.11.%1.%2").arg(i / 250).arg(i % 250 + 1), QString(), QString());
            break;
        case Attack::ConnectClose:
            connect(&m_tick, &QTimer::timeout, this, [this] {
                for (int i = 0; i < 10; ++i)
                    Raw(QStringLiteral("127.12.0.%1").arg(++m_made % 200 + 1), QByteArray(), true);
            });
            m_tick.start(5);
            break;
        case Attack::ConnectCloseManyAddresses:
            // m_scale connections in all, each from an address of its own, closed as soon as they are made.
            connect(&m_tick, &QTimer::timeout, this, [this] {
                for (int i = 0; i < 20 && m_made < m_scale / m_slices; ++i) {
                    const int n = m_made++ * m_slices + m_slice;
                    Raw(QStringLiteral("127.%1.%2.%3").arg(60 + n / 40000).arg(n / 200 % 200).arg(n % 200 + 1),
                        QByteArray(), true);
                }
            });
            m_tick.start(5);
            break;
        case Attack::Churn:
            // Connections closed at once, and TLS handshakes finished and dropped, without end.
            connect(&m_tick, &QTimer::timeout, this, [this] {
                for (int i = 0; i < 10; ++i)
                    Raw(QStringLiteral("127.12.0.%1").arg(++m_made % 200 + 1), QByteArray(), true);
                for (int i = 0; i < 5; ++i) {
                    const int n = ++m_made;
                    Handshake(QStringLiteral("127.14.%1.%2").arg(n / 200 % 200).arg(n % 200 + 1));
                }
            });
            m_tick.start(5);
            break;
        case Attack::GuessOneAddress:
            for (int i = 0; i < 4; ++i)
                Tls(QStringLiteral("127.13.0.1"), QStringLiteral(LXS_DEFAULT_ACCOUNT), QStringLiteral("guess"));
            break;
        case Attack::GuessManyAddresses:
            for (int i = m_slice; i < m_scale / 2; i += m_slices)
                Tls(QStringLiteral("127.%1.%2.1").arg(20 + i / 250).arg(i % 250), QStringLiteral(LXS_DEFAULT_ACCOUNT),
                    QStringLiteral("guess"));
            break;
        case Attack::MadeUpNames:
            for (int i = m_slice; i < m_scale / 2; i += m_slices)
                Tls(QStringLiteral("127.%1.%2.1").arg(20 + i / 250).arg(i % 250), QStringLiteral("*"),
                    QStringLiteral("guess"));
            break;
        case Attack::SharedAddress:
            for (int i = 0; i < 2; ++i)
                Tls(QStringLiteral("127.0.0.1"), QStringLiteral(LXS_DEFAULT_ACCOUNT), QStringLiteral("guess"));
            break;
        case Attack::ManySessions:
            for (int i = m_slice; i < m_scale / 3; i += m_slices)
                Tls(QStringLiteral("127.16.0.1"), QStringLiteral(LXS_DEFAULT_ACCOUNT),
                    QString::fromLatin1(kLxsAttackPassword));
            break;
        case Attack::SessionsFromManyAddresses:
            // Fewer per address than the server's bound: the account's bound is what they reach.
            for (int i = m_slice; i < m_scale / 3; i += m_slices)
                Tls(QStringLiteral("127.16.%1.1").arg(i / 8), QStringLiteral(LXS_DEFAULT_ACCOUNT),
                    QString::fromLatin1(kLxsAttackPassword));
            break;
        case Attack::BusyRequests:
            for (int i = m_slice; i < m_scale / 30; i += m_slices)
                Tls(QStringLiteral("127.17.0.%1").arg(i + 1), QStringLiteral(LXS_DEFAULT_ACCOUNT),
                    QString::fromLatin1(kLxsAttackPassword), true);
            break;
        }
        m_beginning = false;
        if (m_tick.isActive())
            m_wave = 100;
    }
    void End()
    {
        m_stopped = true;
        m_tick.stop();
        m_sockets.clear();
        // Direct children only: a TLS socket owns the plain socket beneath it.
        qDeleteAll(findChildren<QAbstractSocket*>(QString(), Qt::FindDirectChildrenOnly));
    }

private:
    void Track(QAbstractSocket* socket)
    {
        if (m_beginning)
            ++m_wave;
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] { Reached(socket); });
    }
    void Reached(QAbstractSocket* socket)
    {
        if (socket->property("reached").toBool())
            return;
        socket->setProperty("reached", true);
        ++m_reached;
    }
    void Half()
    {
        if (m_stopped || m_made >= m_scale / m_slices)
            return;
        const int i = m_made++ * m_slices + m_slice;
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = socket.get();
        QString from = QStringLiteral("127.%1.%2.%3").arg(40 + i / 62500).arg(i / 250 % 250).arg(i % 250 + 1);
        if (m_attack == Attack::HalfHandshakesOneNetwork)
            from = QStringLiteral("127.40.0.%1").arg(i % 250 + 1);
        else if (m_attack == Attack::HalfHandshakesIPv6)
            from = QStringLiteral("::1");
        if (!raw->bind(QHostAddress(from)))
            qFatal("cannot bind %s", qPrintable(from));
        Track(raw);
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        connect(raw, &QTcpSocket::connected, this, [this, raw] {
            raw->write(QByteArray("\x16\x03\x01\x02\x00", 5));
            Reached(raw);
        });
        connect(raw, &QTcpSocket::disconnected, this, [this, raw, since] {
            qint64 ms = since->elapsed();
            qint64 was = m_longest.load();
            while (ms > was && !m_longest.compare_exchange_weak(was, ms)) {
            }
            raw->deleteLater();
            Half();
        });
        raw->connectToHost(
            m_attack == Attack::HalfHandshakesIPv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost, m_port);
        socket.release()->setParent(this);
    }
    void Handshake(const QString& from)
    {
        auto* tls = new QSslSocket(this);
        tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        if (!tls->bind(QHostAddress(from)))
            qFatal("cannot bind %s", qPrintable(from));
        Track(tls);
        connect(tls, &QSslSocket::encrypted, tls, [this, tls] {
            Reached(tls);
            tls->abort();
        });
        connect(tls, &QSslSocket::disconnected, tls, &QObject::deleteLater);
        connect(tls, &QAbstractSocket::errorOccurred, tls, &QObject::deleteLater);
        tls->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    }
    void Raw(const QString& from, const QByteArray& first, bool closeAtOnce = false)
    {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = socket.get();
        if (!raw->bind(QHostAddress(from)))
            qFatal("cannot bind %s", qPrintable(from));
        Track(raw);
        connect(raw, &QTcpSocket::connected, this, [this, raw, first, closeAtOnce] {
            Reached(raw);
            if (closeAtOnce)
                raw->abort();
            else if (!first.isEmpty())
                raw->write(first);
        });
        raw->connectToHost(QHostAddress::LocalHost, m_port);
        if (closeAtOnce) {
            // Kept until closed, a few hundred at most.
            if (m_sockets.size() > 300)
                m_sockets.erase(m_sockets.begin(), m_sockets.begin() + 100);
        }
        m_sockets.push_back(std::move(socket));
    }
    void Tls(const QString& from, const QString& account, const QString& password, bool busy = false)
    {
        // Freed once closed: a guesser coming back for hours must not pile up its old connections.
        auto* tls = new QSslSocket(this);
        tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        // Never from the operator's address by mistake.
        if (!tls->bind(QHostAddress(from)))
            qFatal("cannot bind %s", qPrintable(from));
        Track(tls);
        auto sent = std::make_shared<QElapsedTimer>();
        const auto logon = [this, tls, account, password, sent] {
            const QString name =
                account == QLatin1String("*") ? QStringLiteral("made-up-%1-%2").arg(m_slice).arg(++m_made) : account;
            const QJsonObject request{{QStringLiteral("op"), QStringLiteral("logon")},
                                      {QStringLiteral("account"), name},
                                      {QStringLiteral("password"), password}};
            tls->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
            sent->start();
        };
        if (account.isEmpty()) {
            connect(tls, &QSslSocket::encrypted, this, [this, tls] { Reached(tls); });
        } else {
            connect(tls, &QSslSocket::encrypted, this, logon);
            connect(tls, &QSslSocket::readyRead, this, [this, tls, logon, busy, sent] {
                bool loggedOn = false;
                while (tls->canReadLine()) {
                    const QJsonObject reply = QJsonDocument::fromJson(tls->readLine()).object();
                    loggedOn = loggedOn || reply.value(QLatin1String("op")).toString() == QLatin1String("pong") ||
                               reply.value(QLatin1String("result")).toInt(-100) == 0;
                    if (reply.value(QLatin1String("op")).toString() == QLatin1String("logon") && sent->isValid()) {
                        const qint64 ms = sent->elapsed();
                        ++m_answers;
                        m_slowest = std::max(m_slowest, ms);
                        m_late += ms > kLxSAnswerMs;
                        sent->invalidate();
                        Reached(tls);
                    }
                }
                if (busy && loggedOn)
                    tls->write(QByteArray("{\"op\":\"ping\"}\n").repeated(8));
                else if (!loggedOn)
                    logon();
            });
            // A guesser dropped after its handful of tries comes back.
            connect(tls, &QSslSocket::disconnected, this, [this, tls, from, account, password, busy] {
                tls->deleteLater();
                if (!m_stopped)
                    QTimer::singleShot(20, this, [=] { Tls(from, account, password, busy); });
            });
        }
        tls->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    }

    const Attack m_attack;
    const quint16 m_port;
    const int m_scale;
    const int m_inFlight;
    const int m_slice;
    const int m_slices;
    std::atomic<qint64> m_longest{0};
    QTimer m_tick;
    int m_made = 0;
    int m_answers = 0;
    qint64 m_slowest = 0;
    int m_late = 0;
    bool m_stopped = false;
    bool m_beginning = false;
    int m_wave = 0;
    int m_reached = 0;
    std::vector<std::unique_ptr<QAbstractSocket>> m_sockets;
};
