#include "LxSServer.h"
#include "LxsTestPeer.h"
#include "NeltaDebug.h"
#include "ServerEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

namespace
{

const char kPassword[] = "s3cret-Pass";

enum class Attack {
    HalfHandshakes,
    FullHandshakes,
    ConnectClose,
    GuessOneAddress,
    GuessManyAddresses,
    MadeUpNames,
    SharedAddress,
    ManySessions,
    BusyRequests
};

// Drives one attack on its own thread and event loop, so that it goes on while the test's own client
// waits for its blocking log-on. Every peer is a loopback address.
class Attacker : public QObject
{
public:
    Attacker(Attack attack, quint16 port, int scale) : m_attack(attack), m_port(port), m_scale(scale) {}

    void Begin()
    {
        switch (m_attack) {
        case Attack::HalfHandshakes:
            // A TLS record header announcing a handshake that never comes.
            for (int i = 0; i < m_scale; ++i)
                Raw(QStringLiteral("127.10.%1.%2").arg(i / 250).arg(i % 250 + 1),
                    QByteArray("\x16\x03\x01\x02\x00", 5));
            break;
        case Attack::FullHandshakes:
            for (int i = 0; i < m_scale / 2; ++i)
                Tls(QStringLiteral("127.11.%1.%2").arg(i / 250).arg(i % 250 + 1), QString(), QString());
            break;
        case Attack::ConnectClose:
            connect(&m_tick, &QTimer::timeout, this, [this] {
                for (int i = 0; i < 10; ++i)
                    Raw(QStringLiteral("127.12.0.%1").arg(++m_made % 200 + 1), QByteArray(), true);
            });
            m_tick.start(5);
            break;
        case Attack::GuessOneAddress:
            for (int i = 0; i < 4; ++i)
                Tls(QStringLiteral("127.13.0.1"), QStringLiteral(LXS_DEFAULT_ACCOUNT), QStringLiteral("guess"));
            break;
        case Attack::GuessManyAddresses:
            for (int i = 0; i < m_scale / 2; ++i)
                Tls(QStringLiteral("127.%1.%2.1").arg(20 + i / 250).arg(i % 250), QStringLiteral(LXS_DEFAULT_ACCOUNT),
                    QStringLiteral("guess"));
            break;
        case Attack::MadeUpNames:
            for (int i = 0; i < 8; ++i)
                Tls(QStringLiteral("127.15.0.%1").arg(i + 1), QStringLiteral("*"), QStringLiteral("guess"));
            break;
        case Attack::SharedAddress:
            for (int i = 0; i < 2; ++i)
                Tls(QStringLiteral("127.0.0.1"), QStringLiteral(LXS_DEFAULT_ACCOUNT), QStringLiteral("guess"));
            break;
        case Attack::ManySessions:
            for (int i = 0; i < m_scale / 3; ++i)
                Tls(QStringLiteral("127.16.0.1"), QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kPassword));
            break;
        case Attack::BusyRequests:
            for (int i = 0; i < 20; ++i)
                Tls(QStringLiteral("127.17.0.%1").arg(i + 1), QStringLiteral(LXS_DEFAULT_ACCOUNT),
                    QString::fromLatin1(kPassword), true);
            break;
        }
    }
    void End()
    {
        m_stopped = true;
        m_tick.stop();
        m_sockets.clear();
    }

private:
    void Raw(const QString& from, const QByteArray& first, bool closeAtOnce = false)
    {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = socket.get();
        if (!raw->bind(QHostAddress(from)))
            qFatal("cannot bind %s", qPrintable(from));
        connect(raw, &QTcpSocket::connected, this, [raw, first, closeAtOnce] {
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
        auto socket = std::make_unique<QSslSocket>();
        QSslSocket* tls = socket.get();
        tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        // Never from the operator's address by mistake.
        if (!tls->bind(QHostAddress(from)))
            qFatal("cannot bind %s", qPrintable(from));
        const auto logon = [this, tls, account, password] {
            const QString name = account == QLatin1String("*") ? QStringLiteral("made-up-%1").arg(++m_made) : account;
            const QJsonObject request{{QStringLiteral("op"), QStringLiteral("logon")},
                                      {QStringLiteral("account"), name},
                                      {QStringLiteral("password"), password}};
            tls->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        };
        if (!account.isEmpty()) {
            connect(tls, &QSslSocket::encrypted, this, logon);
            connect(tls, &QSslSocket::readyRead, this, [tls, logon, busy] {
                bool loggedOn = false;
                while (tls->canReadLine()) {
                    const QJsonObject reply = QJsonDocument::fromJson(tls->readLine()).object();
                    loggedOn = loggedOn || reply.value(QLatin1String("op")).toString() == QLatin1String("pong") ||
                               reply.value(QLatin1String("result")).toInt(-100) == 0;
                }
                if (busy && loggedOn)
                    tls->write(QByteArray("{\"op\":\"ping\"}\n").repeated(8));
                else if (!loggedOn)
                    logon();
            });
            // A guesser dropped after its handful of tries comes back.
            connect(tls, &QSslSocket::disconnected, this, [this, from, account, password, busy] {
                if (!m_stopped)
                    QTimer::singleShot(20, this, [=] { Tls(from, account, password, busy); });
            });
        }
        tls->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        m_sockets.push_back(std::move(socket));
    }

    const Attack m_attack;
    const quint16 m_port;
    const int m_scale;
    QTimer m_tick;
    int m_made = 0;
    bool m_stopped = false;
    std::vector<std::unique_ptr<QAbstractSocket>> m_sockets;
};

int OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

} // namespace

// The server as it ships (its own policy and limits, the real clock) under each attack the issue lists, scaled
// to stay quick: the project's own client logs on with the right password from an address an account
// logged on from before and from one that never did, and gets its answer within the time the server promises.
class TestLxSServerAttacks : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static int Scale()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return 150;
#else
        return 600;
#endif
    }
    // The operator's log-on through LxSClient: its result, and how long it took.
    static int Operator(const QString& host, quint16 port, qint64* ms)
    {
        QElapsedTimer clock;
        clock.start();
        LxSClient client;
        client.TrustAnyCertificate(true);
        int rc = client.Connect(host, port);
        if (rc == LxSClient::Ok)
            rc = client.Logon(QStringLiteral(LXS_DEFAULT_ACCOUNT), QString::fromLatin1(kPassword));
        *ms = clock.elapsed();
        return rc;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        NeltaDBG_SetLogFile(QFile::encodeName(m_dir.filePath(QStringLiteral("server.log"))).constData());
        LxSInitialize();
        LxSSetIdentityFile(QFile::encodeName(m_dir.filePath(QStringLiteral("identity.pem"))).constData());
        QCOMPARE(LxSSetDefaultPassword(kPassword), 0);
        LxSSetLogonPolicy(LxSDefaultLogonPolicy());
        LxSSetConnectionLimits(LxSConnectionLimits());
    }
    void cleanupTestCase()
    {
        LxSInvalidate();
        NeltaDBG_SetLogFile(nullptr);
    }

    void operatorGetsIn_data()
    {
        QTest::addColumn<int>("attack");
        QTest::newRow("half handshakes") << int(Attack::HalfHandshakes);
        QTest::newRow("full handshakes") << int(Attack::FullHandshakes);
        QTest::newRow("connect and close") << int(Attack::ConnectClose);
        QTest::newRow("guessing from one address") << int(Attack::GuessOneAddress);
        QTest::newRow("guessing from many addresses") << int(Attack::GuessManyAddresses);
        QTest::newRow("made-up names") << int(Attack::MadeUpNames);
        QTest::newRow("a guesser behind the operator's address") << int(Attack::SharedAddress);
        QTest::newRow("one client holding many sessions") << int(Attack::ManySessions);
        QTest::newRow("logged-on clients sending as fast as they can") << int(Attack::BusyRequests);
    }
    void operatorGetsIn()
    {
        QFETCH(int, attack);
        void* server = LxSCreateServer(0);
        QCOMPARE(LxSStartServer(server), 0);
        const quint16 port = LxSServerPort(server);
        auto* engine = static_cast<lxs::ServerEngine*>(server);
        qint64 ms = 0;
        // The operator's usual address: an account logged on from it before.
        QCOMPARE(Operator(QStringLiteral("127.0.0.1"), port, &ms), 0);
        const qint64 checkedBefore = engine->Checked();
        const qint64 residentBefore = LxsResidentBytes();

        QThread thread;
        thread.start();
        auto* attacker = new Attacker(Attack(attack), port, Scale());
        attacker->moveToThread(&thread);
        QMetaObject::invokeMethod(attacker, [attacker] { attacker->Begin(); });
        QTest::qWait(1500);

        qint64 knownMs = 0, newMs = 0;
        const int known = Operator(QStringLiteral("127.0.0.1"), port, &knownMs);
        // IPv6 loopback: an address and network no account ever logged on from.
        const int fresh = Operator(QStringLiteral("::1"), port, &newMs);
        const int half = engine->HalfHandshakes();
        const int connections = engine->Connections();
        const qint64 checked = engine->Checked() - checkedBefore;
        const qint64 resident = LxsResidentBytes() - residentBefore;
        const int descriptors = OpenDescriptors();
        qInfo("%s: operator %d in %lld ms from a known address, %d in %lld ms from a new one; %lld passwords "
              "checked, %d connections (%d without a finished handshake), %d descriptors in the process, "
              "resident +%lld KiB",
              QTest::currentDataTag(), known, knownMs, fresh, newMs, checked, connections, half, descriptors,
              resident / 1024);

        QMetaObject::invokeMethod(
            attacker, [attacker] { attacker->End(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        delete attacker;

        QCOMPARE(known, int(LxSClient::Ok));
        QCOMPARE(fresh, int(LxSClient::Ok));
        QVERIFY2(knownMs < kLxSAnswerMs, qPrintable(QString::number(knownMs)));
        QVERIFY2(newMs < kLxSAnswerMs, qPrintable(QString::number(newMs)));
        // Guesses at a real account are checked at a steady rate: the free failures, the bursts, and one a
        // second after them, over the few seconds of the attack.
        if (Attack(attack) == Attack::GuessOneAddress || Attack(attack) == Attack::GuessManyAddresses ||
            Attack(attack) == Attack::SharedAddress)
            QVERIFY2(checked < 40, qPrintable(QString::number(checked)));
        QCOMPARE(LxSReleaseServer(server), 0);
    }
};

QTEST_GUILESS_MAIN(TestLxSServerAttacks)
#include "tst_lxsserver_attacks.moc"
