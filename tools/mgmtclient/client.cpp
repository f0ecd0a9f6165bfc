/*
 * Logs count clients on to the management server one after another with one account and password,
 * then keeps them online. Certificate trust is settled once before any connection: the exported
 * certificate is pinned on each client, or with --insecure any certificate is trusted. While
 * holding, each client is pinged every ten seconds. The run ends on a signal or after --hold
 * seconds, and then logs every client off. A failed log-on or ping exits at once with 1.
 */
#include "LxSServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

// Written only by the signal handler and polled by the hold loop; sig_atomic_t keeps that write
// valid inside a handler.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

} // namespace

// Logs one or more clients on to a management server and keeps them online until interrupted or
// until --hold seconds have passed; --hold 0 logs off at once.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nelta_mgmt_client"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Logs on to NeltaServer's management server."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("host"), QStringLiteral("Server address."), QStringLiteral("host"),
                      QStringLiteral("127.0.0.1")});
    parser.addOption(
        {QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"), QStringLiteral("8088")});
    parser.addOption({QStringLiteral("user"), QStringLiteral("Account."), QStringLiteral("account"),
                      QStringLiteral(LXS_DEFAULT_ACCOUNT)});
    parser.addOption(
        {QStringLiteral("password"),
         QStringLiteral("Password; without it the password is read from the first line of standard input."),
         QStringLiteral("password")});
    parser.addOption({QStringLiteral("cert"),
                      QStringLiteral("Certificate exported by NeltaServer (.xml); the server must present it."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("insecure"), QStringLiteral("Accept any server certificate.")});
    parser.addOption({QStringLiteral("count"), QStringLiteral("Number of clients to log on."), QStringLiteral("n"),
                      QStringLiteral("1")});
    parser.addOption({QStringLiteral("hold"), QStringLiteral("Seconds to stay logged on; -1 (default) until Ctrl+C."),
                      QStringLiteral("s"), QStringLiteral("-1")});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(QStringLiteral("port")).toUInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        err << "invalid port: " << parser.value(QStringLiteral("port")) << "\n";
        return 2;
    }
    // count is clamped, not rejected: 0 or a non-number becomes 1, and 5000 becomes 1000.
    const int count = qBound(1, parser.value(QStringLiteral("count")).toInt(), 1000);
    const int hold = parser.value(QStringLiteral("hold")).toInt();
    QSslCertificate pinned;
    // --cert takes precedence over --insecure, and with neither the tool refuses to run.
    if (parser.isSet(QStringLiteral("cert"))) {
        pinned = LxSClient::ReadExportedCertificate(parser.value(QStringLiteral("cert")));
        if (pinned.isNull()) {
            err << "no certificate in " << parser.value(QStringLiteral("cert")) << "\n";
            return 2;
        }
    } else if (!parser.isSet(QStringLiteral("insecure"))) {
        err << "give the server's exported certificate with --cert, or --insecure to accept any\n";
        return 2;
    }
    // The password is read once before connecting, so every client logs on with the same one.
    QString password = parser.value(QStringLiteral("password"));
    if (!parser.isSet(QStringLiteral("password")))
        password = QTextStream(stdin).readLine();

    std::vector<std::unique_ptr<LxSClient>> clients;
    for (int i = 0; i < count; ++i) {
        auto client = std::make_unique<LxSClient>();
        // pinned is null here only when --insecure was given, since a --cert without a certificate
        // has already exited.
        if (pinned.isNull())
            client->TrustAnyCertificate(true);
        else
            client->PinCertificate(pinned);
        // Log-on is tried only after a successful connect. Either failure ends the tool without
        // logging off the clients already on.
        int rc = client->Connect(parser.value(QStringLiteral("host")), quint16(port));
        if (rc == LxSClient::Ok)
            rc = client->Logon(parser.value(QStringLiteral("user")), password);
        if (rc != LxSClient::Ok) {
            err << "client " << i + 1 << ": log-on failed (" << rc << "): " << client->LastError() << "\n";
            return 1;
        }
        out << "client " << i + 1 << ": logged on, session " << client->Session() << "\n";
        out.flush();
        clients.push_back(std::move(client));
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // One step is 100 ms, so hold seconds take hold * 10 steps (hold 3 is 30 steps). A negative
    // hold waits only for a signal, and hold 0 skips the loop. Every 100th step, about every 10 s,
    // each client is pinged with a 2 s limit.
    for (int waited = 0; !g_stop && (hold < 0 || waited < hold * 10); ++waited) {
        QThread::msleep(100);
        if (waited % 100 == 99) {
            for (auto& client : clients) {
                if (client->Ping(2000) != LxSClient::Ok) {
                    err << "connection lost\n";
                    return 1;
                }
            }
        }
    }
    // Each logoff waits up to 2 s, and its result does not change the exit code.
    for (auto& client : clients)
        client->Logoff(2000);
    out << "logged off\n";
    return 0;
}
