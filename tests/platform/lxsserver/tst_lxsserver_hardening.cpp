#include "LxSServer.h"
#include "NeltaDebug.h"
#include "ServerEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCipher>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <atomic>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define NELTA_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NELTA_LSAN 1
#endif
#endif
#ifdef NELTA_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

const char kPassword[] = "s3cret-Pass";
std::atomic<qint64> g_now{1000000};

qint64 ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// A line of about 3.7 KB whose key "account" comes twice, first with nested arrays as its value (within
// the nesting and member limits): Qt 5.15's reader never gave the replaced value's memory back.
QByteArray DuplicateKeyLine(int n)
{
    QByteArray row = "[1";
    for (int i = 1; i < 30; ++i)
        row += ",1";
    row += "]";
    QByteArray block = "[" + row;
    for (int i = 1; i < 30; ++i)
        block += "," + row;
    block += "]";
    return "{\"op\":\"n" + QByteArray::number(n) + "\",\"account\":[" + block + "," + block + "],\"account\":\"d\"}\n";
}

QSslCertificate ExportedCertificate(void* server, const QString& path, QDateTime* notBefore, QDateTime* notAfter)
{
    if (LxSExportCertification(server, QFile::encodeName(path).constData()) != 0)
        return QSslCertificate();
    const QSslCertificate cert = LxSClient::ReadExportedCertificate(path);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&file);
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("NotBefore"))
                *notBefore = QDateTime::fromString(xml.readElementText(), Qt::ISODate);
            else if (xml.name() == QLatin1String("NotAfter"))
                *notAfter = QDateTime::fromString(xml.readElementText(), Qt::ISODate);
            else if (xml.name() != QLatin1String("Certification"))
                xml.skipCurrentElement();
        }
    }
    return cert;
}

} // namespace

// The management server against hostile clients on loopback: request lines that leaked memory, a guessing
// client against the log, the TLS suites it accepts and its certificate's lifetime.
class TestLxSServerHardening : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    void* m_server = nullptr;
    quint16 m_port = 0;

    // testClock: the server reads the time from g_now.
    void StartServer(const NeltaLogonPolicy& policy = LxSDefaultLogonPolicy(),
                     const LxSConnectionLimits& limits = LxSConnectionLimits(), bool testClock = false)
    {
        m_server = LxSCreateServer(0);
        QCOMPARE(LxSSetLogonPolicy(m_server, policy), 0);
        QCOMPARE(LxSSetConnectionLimits(m_server, limits), 0);
        if (testClock)
            QCOMPARE(static_cast<lxs::ServerEngine*>(m_server)->SetClock([] { return g_now.load(); }), 0);
        QCOMPARE(LxSStartServer(m_server), 0);
        m_port = LxSServerPort(m_server);
    }

    // Opens a connection, sends the line and returns the server's first reply.
    QByteArray SendLine(const QByteArray& line)
    {
        QSslSocket socket;
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        if (!socket.waitForEncrypted(5000))
            return QByteArray();
        socket.write(line);
        while (!socket.canReadLine() && socket.waitForReadyRead(5000)) {
        }
        return socket.readLine();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        LxSInitialize();
        LxSSetIdentityFile(QFile::encodeName(m_dir.filePath(QStringLiteral("identity.pem"))).constData());
        QCOMPARE(LxSSetDefaultPassword(kPassword), 0);
    }

    void cleanup()
    {
        LxSReleaseServer(m_server);
        m_server = nullptr;
        NeltaDBG_SetLogFile(nullptr);
        NeltaDBG_SetRotation(NELTA_DBG_ROTATE_BYTES, NELTA_DBG_ROTATE_FILES);
    }

    void cleanupTestCase() { LxSInvalidate(); }

    void parseRequest_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("account");
        QTest::newRow("logon") << QByteArray("{\"op\":\"logon\",\"account\":\"a\",\"password\":\"p\"}\n") << true
                               << "a";
        QTest::newRow("escaped text") << QByteArray("{\"op\":\"x\",\"account\":\"\\u00e9\\\"\\ud83d\\ude00\"}") << true
                                      << QString::fromUtf8("\u00e9\"\U0001F600");
        QTest::newRow("nested to the limit") << QByteArray("{\"op\":\"x\",\"a\":{\"b\":[{\"c\":1}]}}") << true << "";
        QTest::newRow("same key in two objects")
            << QByteArray("{\"op\":\"x\",\"a\":{\"op\":1},\"b\":{\"op\":2}}") << true << "";
        QTest::newRow("repeated key") << QByteArray("{\"op\":\"x\",\"account\":\"a\",\"account\":\"b\"}") << false
                                      << "";
        QTest::newRow("repeated key over an object")
            << QByteArray("{\"op\":\"n\",\"account\":{\"op\":\"}\"},\"account\":\"d\"}") << false << "";
        QTest::newRow("repeated key escaped") << QByteArray("{\"op\":\"x\",\"\\u006fp\":\"y\"}") << false << "";
        QTest::newRow("repeated key nested") << QByteArray("{\"op\":\"x\",\"a\":[{\"b\":[],\"b\":{}}]}") << false << "";
        QTest::newRow("too deep") << QByteArray("{\"op\":\"x\",\"a\":[[[[1]]]]}") << false << "";
        QByteArray members = "{\"op\":\"x\"";
        for (int i = 0; i < kLxSMaxMembers; ++i)
            members += ",\"m" + QByteArray::number(i) + "\":0";
        QTest::newRow("too many members") << members + "}" << false << "";
        QTest::newRow("trailing text") << QByteArray("{\"op\":\"x\"}\"}") << false << "";
        QTest::newRow("bad utf-8") << QByteArray("{\"op\":\"x\xc0\xaf\"}") << false << "";
        QTest::newRow("control character") << QByteArray("{\"op\":\"x\ty\"}") << false << "";
        QTest::newRow("leading zero") << QByteArray("{\"op\":\"x\",\"n\":01}") << false << "";
        QTest::newRow("not an object") << QByteArray("[\"op\"]") << false << "";
    }
    void parseRequest()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, accepted);
        QFETCH(QString, account);
        LxSRequest request;
        QCOMPARE(LxSParseRequest(line, &request), accepted);
        if (accepted && !account.isEmpty())
            QCOMPARE(request.account, account);
    }

    // Thousands of lines with a repeated key, without logging on: each is refused as malformed and
    // the server's memory stays where it was.
    void duplicateKeysLeaveMemoryFlat()
    {
        NeltaDBG_SetLogFile(QFile::encodeName(m_dir.filePath(QStringLiteral("flat.log"))).constData());
        StartServer();
        QVERIFY(DuplicateKeyLine(0).size() <= kLxSMaxLine);
#ifdef NELTA_LSAN
        // The leak check sees a single lost block; the sanitizer makes each handshake slow.
        constexpr int kWarmUp = 10, kLines = 100;
#else
        constexpr int kWarmUp = 200, kLines = 3000;
#endif
        for (int i = 0; i < kWarmUp; ++i)
            QVERIFY(SendLine(DuplicateKeyLine(i)).contains(kLxSErrMalformed));
        const qint64 before = ResidentBytes();
        for (int i = 0; i < kLines; ++i)
            QVERIFY(!SendLine(DuplicateKeyLine(i)).isEmpty());
        const qint64 grown = ResidentBytes() - before;
#ifdef NELTA_LSAN
        // Freed memory waits in the sanitizer's quarantine, so only the leak check tells.
        QCOMPARE(__lsan_do_recoverable_leak_check(), 0);
        Q_UNUSED(grown);
#else
        // Before the fix each line kept about 40 KB: over 100 MB here.
        QVERIFY2(grown < 16 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 KB").arg(grown / 1024)));
#endif
        QFile log(m_dir.filePath(QStringLiteral("flat.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("dropped: malformed message"));
    }

    // A client guessing for 50 s of the server's clock: the refusals are written first one by one, then summarised
    // once a period, and the log stays within its rotation bound. On the real clock a loaded machine's pause between
    // two guesses was a quiet period, after which the first refusals are written one by one again.
    void guessingKeepsLogBounded()
    {
        const QString logFile = m_dir.filePath(QStringLiteral("guess/server.log"));
        constexpr qint64 kFileBytes = 16 * 1024;
        constexpr int kFiles = 2;
        NeltaDBG_SetLogFile(QFile::encodeName(logFile).constData());
        NeltaDBG_SetRotation(kFileBytes, kFiles);
        NeltaDBG_SetLevelMask(NELTA_DBG_MASK_ALL, NELTA_DBG_TRACE);
        NeltaLogonPolicy policy;
        policy.logFirstRefusals = 5;
        policy.logPeriodMs = 2000;
        // Every guess is checked at once, all on one connection: only the log is looked at here.
        policy.freeFailures = 1 << 30;
        LxSConnectionLimits limits;
        limits.maxRequestsBeforeLogon = 1 << 30;
        StartServer(policy, limits, true);

        LxSClient client;
        client.TrustAnyCertificate(true);
        QCOMPARE(client.Connect(QStringLiteral("127.0.0.1"), m_port), int(LxSClient::Ok));
        const qint64 start = g_now;
        int guesses = 0;
        // Enough refusals to roll the log over several times.
        for (; guesses < 1000; ++guesses) {
            const int rc = client.Logon(QStringLiteral("admin"), QStringLiteral("guess-%1").arg(guesses));
            QCOMPARE(rc, int(LxSClient::Refused));
            g_now += 50;
        }
        const qint64 guessingMs = g_now - start;
        g_now += policy.logPeriodMs;

        // Every refusal is a line of its own or counted in a summary; the summary of the last period comes
        // without a further refusal, at the listener's next sweep.
        QByteArray text;
        qint64 total = 0;
        qint64 summarised = 0;
        const auto read = [&] {
            text.clear();
            total = summarised = 0;
            for (const QString& name : QDir(m_dir.filePath(QStringLiteral("guess")))
                                           .entryList({QStringLiteral("server.log*")}, QDir::Files)) {
                QFile file(m_dir.filePath(QStringLiteral("guess/") + name));
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                total += file.size();
                text += file.readAll();
                if (name != QLatin1String("server.log") && name != QLatin1String("server.log.1") &&
                    name != QLatin1String("server.log.2"))
                    return false;
            }
            for (const QByteArray& line : text.split('\n')) {
                const int at = line.indexOf(": ", line.indexOf("LxSServer"));
                if (at > 0 && line.contains("more refusals"))
                    summarised += line.mid(at + 2).split(' ').first().toLongLong();
            }
            return summarised + 5 == guesses;
        };
        QTRY_VERIFY_WITH_TIMEOUT(read(), 30000);
        NeltaDBG_SetLevelMask(NELTA_DBG_MASK_ALL, NELTA_DBG_WARNING);
        NeltaDBG_SetLogFile(nullptr);
        const qint64 loggingMs = g_now - start;

        QVERIFY2(total <= kFileBytes * (kFiles + 1), qPrintable(QString::number(total)));
        QCOMPARE(text.count("log-on refused for account"), 5);
        // One summary a period while the refusals come: a server held up for a while writes fewer, never more.
        const int summaries = text.count("more refusals from 127.0.0.0/24 in the last");
        QVERIFY2(summaries >= guessingMs / policy.logPeriodMs / 2 && summaries <= loggingMs / policy.logPeriodMs + 2,
                 qPrintable(QStringLiteral("%1 summaries in %2 ms").arg(summaries).arg(loggingMs)));
    }

    // Only AEAD suites on TLS 1.2: a client offering nothing but one CBC or PSK suite is refused.
    void cipherSuites_data()
    {
        QTest::addColumn<QString>("cipher");
        QTest::addColumn<bool>("accepted");
        int refused = 0;
        for (const QSslCipher& cipher : QSslConfiguration::supportedCiphers()) {
            if (cipher.protocol() != QSsl::TlsV1_2)
                continue;
            const QString method = cipher.encryptionMethod();
            const bool aead = method.contains(QLatin1String("GCM")) || method.contains(QLatin1String("CHACHA20"));
            if (!aead || cipher.name().contains(QLatin1String("PSK"))) {
                QTest::newRow(qPrintable(cipher.name())) << cipher.name() << false;
                ++refused;
            }
        }
        QVERIFY(refused > 0);
        QTest::newRow("ECDHE-ECDSA-AES128-GCM-SHA256") << "ECDHE-ECDSA-AES128-GCM-SHA256" << true;
        QTest::newRow("ECDHE-ECDSA-AES256-GCM-SHA384") << "ECDHE-ECDSA-AES256-GCM-SHA384" << true;
        QTest::newRow("ECDHE-ECDSA-CHACHA20-POLY1305") << "ECDHE-ECDSA-CHACHA20-POLY1305" << true;
    }
    void cipherSuites()
    {
        QFETCH(QString, cipher);
        QFETCH(bool, accepted);
        if (!m_server)
            StartServer();
        const QSslCipher suite(cipher, QSsl::TlsV1_2);
        QVERIFY(!suite.isNull());
        QSslSocket socket;
        QSslConfiguration config = socket.sslConfiguration();
        config.setProtocol(QSsl::TlsV1_2);
        config.setCiphers({suite});
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.setSslConfiguration(config);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        QCOMPARE(socket.waitForEncrypted(5000), accepted);
        if (accepted)
            QCOMPARE(socket.sessionCipher().name(), cipher);
    }

    // TLS 1.3 is left as it is.
    void tls13Accepted()
    {
        StartServer();
        QSslSocket socket;
        socket.setProtocol(QSsl::TlsV1_3OrLater);
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        QVERIFY(socket.waitForEncrypted(5000));
        QCOMPARE(socket.sessionProtocol(), QSsl::TlsV1_3);
    }

    // At most 825 days; renewed when due, and the export and new connections show the new one.
    void certificateLifetimeAndRenewal()
    {
        StartServer();
        const QString xml = m_dir.filePath(QStringLiteral("cert.xml"));
        QDateTime from, until;
        const QSslCertificate first = ExportedCertificate(m_server, xml, &from, &until);
        QVERIFY(!first.isNull());
        QVERIFY(from.isValid() && until.isValid());
        QVERIFY(from.secsTo(until) <= 825 * 86400);
        QVERIFY(from.secsTo(until) >= 824 * 86400);

        QCOMPARE(LxSRenewCertification(m_server, kLxSRenewMarginDays), 0);
        QCOMPARE(LxSRenewCertification(nullptr, kLxSRenewMarginDays), -1);
        QDateTime same, sameUntil;
        QCOMPARE(ExportedCertificate(m_server, xml, &same, &sameUntil), first);

        // As if the certificate were near its end: renewed while the server runs.
        QCOMPARE(LxSRenewCertification(m_server, 900), 1);
        QDateTime renewedFrom, renewedUntil;
        const QSslCertificate renewed = ExportedCertificate(m_server, xml, &renewedFrom, &renewedUntil);
        QVERIFY(!renewed.isNull());
        QVERIFY(renewed != first);
        QVERIFY(renewedFrom.secsTo(renewedUntil) <= 825 * 86400);
        LxSClient client;
        client.PinCertificate(renewed);
        QCOMPARE(client.Connect(QStringLiteral("127.0.0.1"), m_port), int(LxSClient::Ok));
        QCOMPARE(client.Logon(QStringLiteral("admin"), QString::fromLatin1(kPassword)), 0);
        LxSClient old;
        old.PinCertificate(first);
        QCOMPARE(old.Connect(QStringLiteral("127.0.0.1"), m_port), int(LxSClient::UntrustedServer));
    }

    // A certificate from an older version (ten years) or one near its end is replaced at start.
    void startReplacesCertificateDue_data()
    {
        QTest::addColumn<int>("days");
        QTest::newRow("ten years") << 3650;
        QTest::newRow("ends in ten days") << 10;
    }
    void startReplacesCertificateDue()
    {
        QFETCH(int, days);
        const QString identity = m_dir.filePath(QStringLiteral("old-identity.pem"));
        const QString key = m_dir.filePath(QStringLiteral("old-key.pem"));
        const QString cert = m_dir.filePath(QStringLiteral("old-cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QString::number(days), QStringLiteral("-subj"),
                       QStringLiteral("/CN=NeltaServer"), QStringLiteral("-keyout"), key, QStringLiteral("-out"),
                       cert});
        if (!openssl.waitForStarted(5000))
            QSKIP("no openssl program at hand");
        QVERIFY(openssl.waitForFinished(30000));
        QCOMPARE(openssl.exitCode(), 0);
        QFile keyFile(key), certFile(cert), out(identity);
        QVERIFY(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(keyFile.readAll() + certFile.readAll());
        out.close();
        certFile.seek(0);
        const QSslCertificate planted = QSslCertificate(certFile.readAll());
        QVERIFY(!planted.isNull());

        LxSSetIdentityFile(QFile::encodeName(identity).constData());
        StartServer();
        LxSSetIdentityFile(QFile::encodeName(m_dir.filePath(QStringLiteral("identity.pem"))).constData());
        QDateTime from, until;
        const QSslCertificate now =
            ExportedCertificate(m_server, m_dir.filePath(QStringLiteral("c.xml")), &from, &until);
        QVERIFY(!now.isNull());
        QVERIFY(now != planted);
        QVERIFY(from.secsTo(until) <= 825 * 86400);
        QVERIFY(from.secsTo(until) >= 824 * 86400);
    }
};

QTEST_GUILESS_MAIN(TestLxSServerHardening)
#include "tst_lxsserver_hardening.moc"
