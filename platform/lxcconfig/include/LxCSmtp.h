#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTimer>

class QSslSocket;

// Status codes of LxCSmtp beside 0 (sent) and the server's own reply codes (a refused command).
constexpr int kLxSmtpLogOnRefused = -1;     // the server refused the user or password
constexpr int kLxSmtpBadRequest = -2;       // no server, sender or recipient, or a text that cannot go in a mail
constexpr int kLxSmtpNoConnection = -3;     // the server cannot be reached, or the link broke
constexpr int kLxSmtpTlsFailed = -4;        // STARTTLS refused or the server's certificate not trusted
constexpr int kLxSmtpLogOnNeedsTls = -5;    // a log-on was asked for over a link that is not encrypted
constexpr int kLxSmtpNoLogOnMechanism = -6; // the server offers neither AUTH PLAIN nor AUTH LOGIN
constexpr int kLxSmtpTimeout = -7;          // the server stopped answering
constexpr int kLxSmtpBusy = -8;             // a mail is already under way on this sender

// Sends one mail at a time over SMTP, asynchronously on the caller's thread. encryption: 0 none,
// 1 SSL from the first byte, 2 STARTTLS. Certificates are verified against the system's CAs and those
// given by SetCaCertificates. A password never leaves over a link that is not encrypted.
class LxCSmtp : public QObject
{
    Q_OBJECT
public:
    LxCSmtp(const QString& host, const QString& user, const QString& password, short port, char encryption,
            QObject* parent = nullptr);
    ~LxCSmtp() override;

    // Further CAs to trust (a private mail server's own).
    void SetCaCertificates(const QList<QSslCertificate>& certificates);
    // Seconds without an answer before the send gives up.
    void SetTimeout(int seconds);

    // recipients: separated by ";" or ","; empty entries are left out. Starts the send and returns 0;
    // SignalStatus follows once, from the event loop, also when the send cannot start (then the code
    // comes back here too). kLxSmtpBusy alone comes back without a signal: the mail under way has its own.
    int SendMail(const QString& sender, const QString& recipients, const QString& subject, const QString& body);

    // Recipients of a list, without empty entries.
    static QStringList SplitRecipients(const QString& recipients);

signals:
    void SignalStatus(int code, bool notify, bool writelog, void* smtp);

private:
    enum class Step {
        Idle,
        Greeting,
        Ehlo,
        StartTls,
        EhloTls,
        AuthPlain,
        AuthLogin,
        AuthUser,
        AuthPassword,
        MailFrom,
        RcptTo,
        Data,
        Body,
        Quit
    };

    void OnConnected();
    void OnEncrypted();
    void OnReadyRead();
    void OnError();
    void OnReply(int code, const QStringList& lines);
    void AfterEhlo(const QStringList& lines);
    void StartLogOn();
    void SendLine(const QByteArray& line);
    void Finish(int code);
    QByteArray Message() const;

    QString m_host;
    QString m_user;
    QString m_password;
    quint16 m_port;
    int m_encryption;
    QList<QSslCertificate> m_caCertificates;
    int m_timeoutSeconds = 30;

    QSslSocket* m_socket = nullptr;
    QTimer m_timer;
    Step m_step = Step::Idle;
    QByteArray m_buffer;
    QStringList m_replyLines;
    QString m_sender;
    QStringList m_recipients;
    int m_nextRecipient = 0;
    QString m_subject;
    QString m_body;
    bool m_finished = false;
};
