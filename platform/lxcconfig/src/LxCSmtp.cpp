/*
 * Sends one plain-text mail over SMTP as an asynchronous state machine driven by socket signals.
 * SendMail checks the request, opens a plain, TLS or STARTTLS connection and sets the first step.
 * OnReadyRead assembles complete replies and hands each to OnReply, which checks the code for the
 * current step and sends the next command; AfterEhlo chooses the TLS upgrade and the login. A
 * per-step timer, socket errors and every failing reply end in Finish, which reports the outcome
 * once through a queued SignalStatus and returns to Idle for the next send.
 */
#include "LxCSmtp.h"

#include <NeltaCore.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUuid>

namespace
{

// Standard SMTP reply codes: 220 ready, 250 done, 251 forwarded, 235 login accepted, 334 send the
// next login token, 354 send the message, 535 login refused.
constexpr int kReplyReady = 220;
constexpr int kReplyOk = 250;
constexpr int kReplyForwarded = 251;
constexpr int kReplyAuthOk = 235;
constexpr int kReplyAuthContinue = 334;
constexpr int kReplyDataGoAhead = 354;
constexpr int kReplyAuthFailed = 535;
// Upper bound on unread reply text; a server that sends more than this without a newline ends the
// session.
constexpr int kMaxReplyBytes = 64 * 1024;

// An address goes between "<" and ">" on a command line: nothing may end or leave it.
bool IsPlainAddress(const QString& address)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\s<>\\x00-\\x1f\\x7f]"));
    return address.contains(QLatin1Char('@')) && !address.contains(forbidden);
}

QString OneLine(QString text)
{
    // CR and LF become spaces, so the text cannot start a new header line.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QByteArray HeaderText(const QString& text)
{
    // Printable ASCII goes out as it is. Anything else, a tab included, is sent as one base64
    // encoded word of the form =?UTF-8?B?...?=.
    const QString line = OneLine(text);
    bool plain = true;
    for (const QChar c : line)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (plain)
        return line.toLatin1();
    return "=?UTF-8?B?" + line.toUtf8().toBase64() + "?=";
}

} // namespace

// The short port is converted to quint16, so -1 becomes 65535. SendMail and AfterEhlo treat
// encryption 0 as plain, 1 as TLS from connect, and 2 as STARTTLS.
LxCSmtp::LxCSmtp(const QString& host, const QString& user, const QString& password, short port, char encryption,
                 QObject* parent)
    : QObject(parent), m_host(host.trimmed()), m_user(user), m_password(password), m_port(quint16(port)),
      m_encryption(encryption)
{
    m_timer.setSingleShot(true);
    // The timer restarts at every command and read, so the timeout limits each wait, not the whole
    // send.
    connect(&m_timer, &QTimer::timeout, this, [this] { Finish(kLxSmtpTimeout); });
}

LxCSmtp::~LxCSmtp()
{
    // The password buffer is overwritten before release, and abort drops the socket without a
    // graceful close.
    m_password.fill(QChar(u'\0'));
    if (m_socket)
        m_socket->abort();
}

void LxCSmtp::SetCaCertificates(const QList<QSslCertificate>& certificates)
{
    // Takes effect at the next SendMail, which adds these certificates to the system CA list.
    m_caCertificates = certificates;
}

void LxCSmtp::SetTimeout(int seconds)
{
    // Values below 1, including 0 and negatives, become 1 second.
    m_timeoutSeconds = qMax(1, seconds);
}

QStringList LxCSmtp::SplitRecipients(const QString& recipients)
{
    QStringList list;
    // Splits on ; and , and drops blanks, so "a@x; b@y,,c@z" gives three addresses.
    for (const QString& part : recipients.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString address = part.trimmed();
        if (!address.isEmpty())
            list << address;
    }
    return list;
}

int LxCSmtp::SendMail(const QString& sender, const QString& recipients, const QString& subject, const QString& body)
{
    // A send already in progress is refused without touching its state.
    if (m_step != Step::Idle)
        return kLxSmtpBusy;
    m_finished = false;
    m_sender = sender.trimmed();
    m_recipients = SplitRecipients(recipients);
    m_subject = subject;
    m_body = body;
    m_nextRecipient = 0;
    m_buffer.clear();
    m_replyLines.clear();

    // An empty host, port 0, encryption outside 0 to 2, no recipients or any unfit address rejects
    // the request.
    bool valid = !m_host.isEmpty() && m_port != 0 && IsPlainAddress(m_sender) && !m_recipients.isEmpty() &&
                 m_encryption >= 0 && m_encryption <= 2;
    for (const QString& recipient : m_recipients)
        valid = valid && IsPlainAddress(recipient);
    m_step = Step::Greeting;
    // Finish still emits the status, so listeners hear of the rejection after the caller gets the
    // return value.
    if (!valid) {
        NELTA_LOG(NELTA_DBG_ERROR, "no server, or a sender or recipient unfit");
        Finish(kLxSmtpBadRequest);
        return kLxSmtpBadRequest;
    }

    // A socket from an earlier send, already detached by Finish, is deleted through the event
    // loop; each send builds a fresh one.
    if (m_socket)
        m_socket->deleteLater();
    m_socket = new QSslSocket(this);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Extra CAs are added to the system set, and the peer must verify against the host name.
    // sslErrors is only logged, never ignored, so a bad certificate fails the handshake and
    // reaches OnError.
    tls.setCaCertificates(tls.caCertificates() + m_caCertificates);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(tls);
    m_socket->setPeerVerifyName(m_host);
    connect(m_socket, &QSslSocket::encrypted, this, &LxCSmtp::OnEncrypted);
    connect(m_socket, &QSslSocket::readyRead, this, &LxCSmtp::OnReadyRead);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &LxCSmtp::OnError);
    connect(m_socket, &QAbstractSocket::disconnected, this, [this] { Finish(kLxSmtpNoConnection); });
    connect(m_socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
            [](const QList<QSslError>& errors) {
                for (const QSslError& error : errors)
                    NELTA_LOG(NELTA_DBG_ERROR, "certificate refused: %s", qUtf8Printable(error.errorString()));
            });
    m_timer.start(m_timeoutSeconds * 1000);
    // Mode 1 uses TLS from the start. Modes 0 and 2 connect in clear, and mode 2 upgrades after
    // EHLO.
    if (m_encryption == 1)
        m_socket->connectToHostEncrypted(m_host, m_port);
    else
        m_socket->connectToHost(m_host, m_port);
    // 0 means only that the attempt started; the result arrives through SignalStatus.
    return 0;
}

void LxCSmtp::OnEncrypted()
{
    m_timer.start(m_timeoutSeconds * 1000);
    // After STARTTLS, the capabilities are asked for again under encryption. With TLS from
    // connect, the step is still Greeting, and the server's 220 drives the next move.
    if (m_step == Step::StartTls) {
        m_step = Step::EhloTls;
        SendLine("EHLO localhost");
    }
}

void LxCSmtp::OnError()
{
    if (m_finished)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    NELTA_LOG(NELTA_DBG_ERROR, "%s:%u: %s", qUtf8Printable(m_host), unsigned(m_port),
              qUtf8Printable(m_socket->errorString()));
    // Handshake failures map to kLxSmtpTlsFailed, and every other socket error maps to
    // kLxSmtpNoConnection.
    Finish(error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInvalidUserDataError
               ? kLxSmtpTlsFailed
               : kLxSmtpNoConnection);
}

void LxCSmtp::OnReadyRead()
{
    if (m_finished)
        return;
    m_timer.start(m_timeoutSeconds * 1000);
    m_buffer += m_socket->readAll();
    int end = -1;
    // Each complete line is handled, and trimming removes the CR of CRLF. The loop stops once
    // Finish runs, because a step may end the session partway through the buffer.
    while (!m_finished && (end = m_buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        bool ok = false;
        // The code comes from the first three characters. Text after the fourth character, the
        // dash or space, is kept for AfterEhlo.
        const int code = line.left(3).toInt(&ok);
        if (!ok || line.size() < 3) {
            Finish(kLxSmtpNoConnection);
            return;
        }
        m_replyLines << line.mid(4);
        // "250-STARTTLS" continues a reply and "250 AUTH PLAIN" closes it, so OnReply gets code
        // 250 with the lines STARTTLS and AUTH PLAIN.
        if (line.size() > 3 && line.at(3) == QLatin1Char('-'))
            continue;
        const QStringList lines = m_replyLines;
        m_replyLines.clear();
        OnReply(code, lines);
        // Nothing the server sent before the handshake may count as said under encryption.
        if (m_step == Step::StartTls)
            m_buffer.clear();
    }
    // Only a partial line can remain here; more than 64 KiB of it ends the session.
    if (m_buffer.size() > kMaxReplyBytes)
        Finish(kLxSmtpNoConnection);
}

void LxCSmtp::OnReply(int code, const QStringList& lines)
{
    // Each step accepts only its expected code. Any other server code becomes the status, so a 550
    // after RCPT ends with status 550.
    switch (m_step) {
    case Step::Greeting:
        if (code != kReplyReady)
            return Finish(code);
        m_step = Step::Ehlo;
        return SendLine("EHLO localhost");
    case Step::Ehlo:
    case Step::EhloTls:
        if (code != kReplyOk)
            return Finish(code);
        return AfterEhlo(lines);
    case Step::StartTls:
        if (code != kReplyReady)
            return Finish(kLxSmtpTlsFailed);
        // The reply to STARTTLS is followed by the TLS handshake, and OnEncrypted resumes with a
        // fresh EHLO.
        m_socket->startClientEncryption();
        return;
    case Step::AuthPlain:
    case Step::AuthPassword:
        // 535 maps to kLxSmtpLogOnRefused; other codes except 235 pass through unchanged.
        if (code == kReplyAuthFailed)
            return Finish(kLxSmtpLogOnRefused);
        if (code != kReplyAuthOk)
            return Finish(code);
        m_step = Step::MailFrom;
        return SendLine("MAIL FROM:<" + m_sender.toUtf8() + ">");
    case Step::AuthLogin:
        // AUTH LOGIN sends the user and the password as separate base64 lines, each after a 334
        // prompt.
        if (code != kReplyAuthContinue)
            return Finish(code);
        m_step = Step::AuthUser;
        return SendLine(m_user.toUtf8().toBase64());
    case Step::AuthUser:
        if (code == kReplyAuthFailed)
            return Finish(kLxSmtpLogOnRefused);
        if (code != kReplyAuthContinue)
            return Finish(code);
        m_step = Step::AuthPassword;
        return SendLine(m_password.toUtf8().toBase64());
    case Step::MailFrom:
    case Step::RcptTo:
        // 251 counts as success only for RCPT, not for MAIL FROM. With two recipients, MAIL's 250
        // sends RCPT 1, its 250 sends RCPT 2, and that 250 sends DATA.
        if (code != kReplyOk && !(m_step == Step::RcptTo && code == kReplyForwarded))
            return Finish(code);
        if (m_nextRecipient < m_recipients.size()) {
            m_step = Step::RcptTo;
            return SendLine("RCPT TO:<" + m_recipients.at(m_nextRecipient++).toUtf8() + ">");
        }
        m_step = Step::Data;
        return SendLine("DATA");
    case Step::Data:
        if (code != kReplyDataGoAhead)
            return Finish(code);
        m_step = Step::Body;
        // The whole message goes in one write, and the timer then waits for the server's 250 after
        // the final dot line.
        m_timer.start(m_timeoutSeconds * 1000);
        m_socket->write(Message());
        return;
    case Step::Body:
        if (code != kReplyOk)
            return Finish(code);
        m_step = Step::Quit;
        // Success is reported without waiting for the QUIT reply. Finish's disconnectFromHost lets
        // the queued QUIT go out before the socket closes.
        SendLine("QUIT");
        return Finish(0);
    // Steps without a case, such as Idle and Quit, ignore replies.
    default:
        return;
    }
}

void LxCSmtp::AfterEhlo(const QStringList& lines)
{
    bool startTls = false;
    QStringList mechanisms;
    for (const QString& line : lines) {
        // Capability lines are uppercased and split. Only the first word is matched, and the
        // remaining words of an AUTH line are its mechanisms.
        const QStringList words = line.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words.first() == QLatin1String("STARTTLS"))
            startTls = true;
        else if (words.first() == QLatin1String("AUTH"))
            mechanisms << words.mid(1);
    }
    // Mode 2 must upgrade first, and a server without STARTTLS ends with kLxSmtpTlsFailed. After
    // the upgrade this runs again from EhloTls and passes, because the socket is now encrypted.
    if (m_encryption == 2 && !m_socket->isEncrypted()) {
        if (!startTls)
            return Finish(kLxSmtpTlsFailed);
        m_step = Step::StartTls;
        return SendLine("STARTTLS");
    }
    // Without a user name no login is tried. Otherwise credentials go out only on an encrypted
    // connection, with PLAIN preferred over LOGIN.
    if (m_user.isEmpty()) {
        m_step = Step::MailFrom;
        return SendLine("MAIL FROM:<" + m_sender.toUtf8() + ">");
    }
    if (!m_socket->isEncrypted())
        return Finish(kLxSmtpLogOnNeedsTls);
    if (mechanisms.contains(QLatin1String("PLAIN"))) {
        m_step = Step::AuthPlain;
        QByteArray token;
        // PLAIN's token is NUL, user, NUL, password in one base64 line, and the local copy is
        // zeroed after sending.
        token.append('\0').append(m_user.toUtf8()).append('\0').append(m_password.toUtf8());
        SendLine("AUTH PLAIN " + token.toBase64());
        token.fill('\0');
        return;
    }
    if (mechanisms.contains(QLatin1String("LOGIN"))) {
        m_step = Step::AuthLogin;
        return SendLine("AUTH LOGIN");
    }
    Finish(kLxSmtpNoLogOnMechanism);
}

void LxCSmtp::SendLine(const QByteArray& line)
{
    m_timer.start(m_timeoutSeconds * 1000);
    // Every command restarts the timer and ends with CRLF.
    m_socket->write(line + "\r\n");
}

QByteArray LxCSmtp::Message() const
{
    QByteArray message;
    // IsPlainAddress already checked the addresses, so they go into headers unquoted; the subject
    // and host pass through HeaderText.
    message += "From: <" + m_sender.toUtf8() + ">\r\n";
    QByteArrayList to;
    for (const QString& recipient : m_recipients)
        to << "<" + recipient.toUtf8() + ">";
    message += "To: " + to.join(", ") + "\r\n";
    message += "Subject: " + HeaderText(m_subject) + "\r\n";
    message += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    message += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
               HeaderText(m_host) + ">\r\n";
    message += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
               "Content-Transfer-Encoding: base64\r\n\r\n";
    // Base64 lines never start with "." and never exceed the line limit.
    const QByteArray body = m_body.toUtf8().toBase64();
    // Lines of 76 characters: a 100-byte body gives 136 base64 characters, sent as lines of 76 and
    // 60.
    for (int i = 0; i < body.size(); i += 76)
        message += body.mid(i, 76) + "\r\n";
    // The lone dot line ends the DATA section.
    message += ".\r\n";
    return message;
}

void LxCSmtp::Finish(int code)
{
    // Runs once per send. Later calls from the timer, an error or a disconnect are ignored until
    // SendMail resets the flag.
    if (m_finished)
        return;
    m_finished = true;
    m_timer.stop();
    if (m_socket) {
        // Socket signals are detached first, so the disconnect does not call back into Finish or
        // OnError.
        m_socket->disconnect(this);
        m_socket->disconnectFromHost();
    }
    // Idle lets SendMail accept another send.
    m_step = Step::Idle;
    if (code != 0)
        NELTA_LOG(NELTA_DBG_ERROR, "mail to %s not sent: %d", qUtf8Printable(m_host), code);
    // Queued, so listeners hear the result after the current call returns, even when Finish runs
    // inside SendMail. Code 0 is success; otherwise it is a server code or a kLxSmtp value.
    QMetaObject::invokeMethod(
        this, [this, code] { emit SignalStatus(code, true, true, this); }, Qt::QueuedConnection);
}
