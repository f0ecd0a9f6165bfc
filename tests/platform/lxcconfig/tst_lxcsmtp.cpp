/*
 * Tests LxCSmtp end to end against LoopbackMailServer. initTestCase makes the test CA and server
 * certificate once and loads the CA, which a test hands to the sender only when the server's
 * certificate must be trusted. Each test starts its own server with the options it needs. It
 * builds an LxCSmtp from host, user, password, port and a mode; the data rows pair 2 with STARTTLS
 * and 1 with SSL. Send waits for the sender's status signal and returns its code, and the server's
 * records then show whether anything got through.
 */
#include "LoopbackMailServer.h"
#include "LxCSmtp.h"

#include <QSignalSpy>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// The mail sender against a real SMTP server on loopback.
class TestLxCSmtp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void deliversOverTls_data();
    void deliversOverTls();
    void refusedLogOnIsMinusOne();
    void untrustedCertificateStopsBeforeLogOn();
    void noPasswordOverPlainLink();
    void plainMailWithoutLogOn();
    void serverNotThere();
    void unfitAddressesAreRefused_data();
    void unfitAddressesAreRefused();
    void statusComesOnceFromTheEventLoop();

private:
    // Runs one send and returns its status code (or 1000 when none came).
    int Send(LxCSmtp& smtp, const QString& recipients, const QString& subject = "Subject",
             const QString& body = "Body");

    QTemporaryDir m_dir;
    QList<QSslCertificate> m_ca;
};

void TestLxCSmtp::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(LoopbackMailServer::MakeCertificates(m_dir.path()));
    m_ca = QSslCertificate::fromPath(m_dir.filePath("ca.pem"));
    QCOMPARE(m_ca.size(), 1);
}

int TestLxCSmtp::Send(LxCSmtp& smtp, const QString& recipients, const QString& subject, const QString& body)
{
    // The spy is made before SendMail, so a status emitted at any point after the call is caught.
    QSignalSpy status(&smtp, &LxCSmtp::SignalStatus);
    smtp.SetTimeout(10);
    smtp.SendMail("sender@example.test", recipients, subject, body);
    // wait spins the event loop for up to 15 seconds. A status that arrived before wait began
    // still counts, because the spy is checked as well.
    if (!status.wait(15000) && status.isEmpty())
        return 1000;
    return status.first().at(0).toInt();
}

void TestLxCSmtp::deliversOverTls_data()
{
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<int>("encryption");
    // The exclude option hides one AUTH mechanism from the server's offer, so the sender has to
    // use the other.
    QTest::newRow("starttls, auth plain") << "LOGIN" << 2;
    QTest::newRow("starttls, auth login") << "PLAIN" << 2;
    QTest::newRow("ssl, auth plain") << "LOGIN" << 1;
}

void TestLxCSmtp::deliversOverTls()
{
    QFETCH(QString, exclude);
    LoopbackMailServer server;
    QVERIFY(server.Start(m_dir.path(),
                         {"--cert", m_dir.filePath("server.pem"), "--key", m_dir.filePath("server.key"), "--user",
                          "mailer", "--password", "s3cret pw", "--require-auth", "--exclude", exclude}));
    LxCSmtp smtp("127.0.0.1", "mailer", "s3cret pw", short(server.port), 2);
    smtp.SetCaCertificates(m_ca);
    // Empty entries and spaces between the semicolons are dropped, leaving two recipients. The
    // body has a line starting with "." and a non-ASCII letter, and must arrive unchanged.
    QCOMPARE(Send(smtp, ";a@example.test; ;b@example.test;", QString::fromUtf8("Prüfung"),
                  QString::fromUtf8("Line one\n.line two\nÄ")),
             0);
    const auto mails = server.Mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.first().value("from").toString(), QString("sender@example.test"));
    QCOMPARE(mails.first().value("to").toVariant().toStringList(), QStringList({"a@example.test", "b@example.test"}));
    QCOMPARE(mails.first().value("subject").toString(), QString::fromUtf8("Prüfung"));
    QCOMPARE(mails.first().value("body").toString().trimmed(), QString::fromUtf8("Line one\n.line two\nÄ"));
    const auto records = server.Records();
    // The server writes a record with the mechanism used to log on, and it must be the one that
    // was not excluded.
    QVERIFY(std::any_of(records.cbegin(), records.cend(), [&](const QJsonObject& r) {
        return r.value("mechanism").toString() == (exclude == "LOGIN" ? "PLAIN" : "LOGIN");
    }));
}

void TestLxCSmtp::refusedLogOnIsMinusOne()
{
    LoopbackMailServer server;
    QVERIFY(server.Start(m_dir.path(), {"--cert", m_dir.filePath("server.pem"), "--key", m_dir.filePath("server.key"),
                                        "--user", "mailer", "--password", "right", "--require-auth"}));
    LxCSmtp smtp("127.0.0.1", "mailer", "wrong", short(server.port), 2);
    smtp.SetCaCertificates(m_ca);
    // A wrong password gives the log-on-refused code and no mail.
    QCOMPARE(Send(smtp, "a@example.test"), kLxSmtpLogOnRefused);
    QVERIFY(server.Mails().isEmpty());
}

void TestLxCSmtp::untrustedCertificateStopsBeforeLogOn()
{
    LoopbackMailServer server;
    QVERIFY(server.Start(m_dir.path(), {"--cert", m_dir.filePath("server.pem"), "--key", m_dir.filePath("server.key"),
                                        "--user", "mailer", "--password", "right", "--require-auth"}));
    LxCSmtp smtp("127.0.0.1", "mailer", "right", short(server.port), 2);
    // No CA is given, so the server's certificate is not trusted and TLS fails. The server records
    // nothing, not even a log-on.
    QCOMPARE(Send(smtp, "a@example.test"), kLxSmtpTlsFailed);
    QVERIFY(server.Records().isEmpty());
}

void TestLxCSmtp::noPasswordOverPlainLink()
{
    // the server offers AUTH without TLS and insists on a log-on: the sender must still not log on
    LoopbackMailServer server;
    QVERIFY(server.Start(m_dir.path(), {"--user", "mailer", "--password", "right", "--require-auth", "--plain-auth"}));
    LxCSmtp smtp("127.0.0.1", "mailer", "right", short(server.port), 0);
    QCOMPARE(Send(smtp, "a@example.test"), kLxSmtpLogOnNeedsTls);
    QVERIFY(server.Records().isEmpty());
}

void TestLxCSmtp::plainMailWithoutLogOn()
{
    LoopbackMailServer server;
    QVERIFY(server.Start(m_dir.path(), {}));
    // Empty user and password with mode 0: the mail goes out without any log-on.
    LxCSmtp smtp("127.0.0.1", "", "", short(server.port), 0);
    QCOMPARE(Send(smtp, "a@example.test"), 0);
    QCOMPARE(server.Mails().size(), 1);
}

void TestLxCSmtp::serverNotThere()
{
    // Binds a free loopback port and closes it again, so nothing is listening there when the
    // sender connects.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    LxCSmtp smtp("127.0.0.1", "", "", short(port), 0);
    QCOMPARE(Send(smtp, "a@example.test"), kLxSmtpNoConnection);
}

void TestLxCSmtp::unfitAddressesAreRefused_data()
{
    QTest::addColumn<QString>("recipients");
    QTest::newRow("none") << " ; ;";
    // A CR LF inside the list would add an SMTP command of its own if it were passed on.
    QTest::newRow("line break") << "a@example.test\r\nRCPT TO:<b@example.test>";
    QTest::newRow("angle bracket") << "a@example.test>";
    QTest::newRow("no at") << "nobody";
}

void TestLxCSmtp::unfitAddressesAreRefused()
{
    QFETCH(QString, recipients);
    // No server is started here; the expected status is the bad-request code, not a connection
    // failure.
    LxCSmtp smtp("127.0.0.1", "", "", 25, 0);
    QCOMPARE(Send(smtp, recipients), kLxSmtpBadRequest);
}

void TestLxCSmtp::statusComesOnceFromTheEventLoop()
{
    LxCSmtp smtp("", "", "", 25, 0);
    QSignalSpy status(&smtp, &LxCSmtp::SignalStatus);
    // SendMail returns the code at once, but the signal has not been emitted yet.
    QCOMPARE(smtp.SendMail("sender@example.test", "a@example.test", "s", "b"), kLxSmtpBadRequest);
    QCOMPARE(status.size(), 0);
    // The status arrives once the event loop runs.
    QTRY_COMPARE(status.size(), 1);
    QCOMPARE(status.first().at(0).toInt(), kLxSmtpBadRequest);
    // The fourth signal argument points to the sender object.
    QCOMPARE(status.first().at(3).value<void*>(), static_cast<void*>(&smtp));
    // Waits a little longer to make sure no second status follows.
    QTest::qWait(50);
    QCOMPARE(status.size(), 1);
}

QTEST_GUILESS_MAIN(TestLxCSmtp)
#include "tst_lxcsmtp.moc"
