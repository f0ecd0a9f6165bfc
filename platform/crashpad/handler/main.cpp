// The crash handler: started by CrashpadClient with one end of a socket pair; writes one text report per crash
// message of its client into the database's "reports" folder, then answers so that the client may die.

#include "CrashMessage.h"
#include "ElfSymbolizer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

using crashpad::internal::CrashMessage;

// Values of the "--name=value" arguments; fd stays -1 when no handshake descriptor is given.
struct Options {
    QString database;
    QString metrics;
    QStringList annotations;
    int fd = -1;
};

// One file-backed line of /proc/<pid>/maps: the range [start, end) and the file offset mapped at
// start.
struct Mapping {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t offset = 0;
    QString path;
};

// On a match rest points just past the prefix, so "--database=db" with "--database=" gives "db";
// otherwise rest is untouched.
bool StartsWith(const char* arg, const char* prefix, const char** rest)
{
    const size_t n = std::strlen(prefix);
    if (std::strncmp(arg, prefix, n) != 0)
        return false;
    *rest = arg + n;
    return true;
}

Options ParseArguments(int argc, char** argv)
{
    Options options;
    // argv[0] is skipped and unknown arguments are ignored; a repeated option keeps its last
    // value, while annotations accumulate.
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        if (StartsWith(argv[i], crashpad::internal::kDatabaseArgument, &value))
            options.database = QFile::decodeName(value);
        else if (StartsWith(argv[i], crashpad::internal::kMetricsArgument, &value))
            options.metrics = QFile::decodeName(value);
        else if (StartsWith(argv[i], crashpad::internal::kAnnotationArgument, &value))
            options.annotations << QString::fromUtf8(value);
        else if (StartsWith(argv[i], crashpad::internal::kHandshakeFdArgument, &value))
            options.fd = QByteArray(value).toInt();
    }
    return options;
}

std::vector<Mapping> ReadMappings(pid_t pid)
{
    std::vector<Mapping> result;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return result;
    // Fields are range, permissions, offset, device, inode and path.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Anonymous and bracketed mappings are skipped, since a path must begin with '/'.
        if (fields.size() < 6 || !fields[5].startsWith('/'))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        if (range.size() != 2)
            continue;
        Mapping m;
        m.start = range[0].toULongLong(nullptr, 16);
        m.end = range[1].toULongLong(nullptr, 16);
        m.offset = fields[2].toULongLong(nullptr, 16);
        // Taken from the raw line from its first '/', so spaces inside a file name survive the
        // simplified() split.
        m.path = QFile::decodeName(line.mid(line.indexOf('/')).trimmed());
        result.push_back(m);
    }
    return result;
}

QString SignalName(int signo)
{
    switch (signo) {
    case SIGSEGV:
        return QStringLiteral("SIGSEGV");
    case SIGABRT:
        return QStringLiteral("SIGABRT");
    case SIGBUS:
        return QStringLiteral("SIGBUS");
    case SIGFPE:
        return QStringLiteral("SIGFPE");
    case SIGILL:
        return QStringLiteral("SIGILL");
    default:
        return QStringLiteral("signal %1").arg(signo);
    }
}

QString Hex(std::uint64_t value)
{
    // Always 16 hex digits, as 0x00000000004011a0.
    return QStringLiteral("0x%1").arg(value, 16, 16, QLatin1Char('0'));
}

bool WriteReport(const Options& options, pid_t pid, const CrashMessage& message)
{
    // The crashed process's executable, empty when the link cannot be read.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    // Seconds and nanoseconds combined into milliseconds, in UTC.
    const QDateTime time =
        QDateTime::fromMSecsSinceEpoch(message.timeSeconds * 1000 + message.timeNanoseconds / 1000000, Qt::UTC);
    const std::vector<Mapping> mappings = ReadMappings(pid);
    // One symbolizer per module path, created at its first frame and reused for the others.
    std::map<QString, std::unique_ptr<ElfSymbolizer>> symbolizers;

    QString text;
    QTextStream out(&text);
    out << "Crash report\n";
    out << "Program: " << program << "\n";
    out << "Process: " << pid << "\n";
    out << "Thread: " << message.tid << "\n";
    out << "Signal: " << message.signo << " (" << SignalName(message.signo) << "), code " << message.code << "\n";
    out << "Fault address: " << Hex(message.faultAddress) << "\n";
    out << "Time: " << time.toString(Qt::ISODateWithMs) << "\n";
    for (const QString& annotation : options.annotations)
        out << "Annotation: " << annotation << "\n";
    out << "Backtrace:\n";
    // The count comes from the client and is clamped to 0..kMaxFrames, so frames[] is never read
    // past its end.
    const int frames = qBound(0, int(message.frameCount), crashpad::internal::kMaxFrames);
    for (int i = 0; i < frames; ++i) {
        const std::uint64_t address = message.frames[i];
        out << "  #" << i << " " << Hex(address);
        // A return address points after the call; look up the call itself.
        const std::uint64_t lookup = i == 0 ? address : address - 1;
        for (const Mapping& m : mappings) {
            if (lookup < m.start || lookup >= m.end)
                continue;
            // With start 0x7f0000001000, offset 0x2000 and lookup 0x7f0000001500 the file offset
            // is 0x2500.
            const std::uint64_t fileOffset = lookup - m.start + m.offset;
            out << " " << QFileInfo(m.path).fileName() << "+" << QStringLiteral("0x%1").arg(fileOffset, 0, 16);
            auto& symbolizer = symbolizers[m.path];
            if (!symbolizer)
                symbolizer.reset(new ElfSymbolizer(m.path));
            const QString symbol = symbolizer->Lookup(fileOffset);
            if (!symbol.isEmpty())
                out << " " << symbol;
            // Only the first mapping containing the address is used.
            break;
        }
        out << "\n";
    }
    out.flush();

    // Named by the crash time in UTC, to the millisecond, and the process id.
    const QString name =
        QStringLiteral("crash-%1-%2.txt").arg(time.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))).arg(pid);
    // The folder may have been removed since the start.
    const QString reports = QDir(options.database).filePath(QStringLiteral("reports"));
    QDir().mkpath(reports);
    // QSaveFile writes elsewhere and commit replaces the target, so a report is either complete or
    // absent.
    QSaveFile file(QDir(reports).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = ParseArguments(argc, argv);
    // Both the handshake descriptor and the database path are required.
    if (options.fd < 0 || options.database.isEmpty()) {
        std::fprintf(stderr, "nelta_crash_handler: started without a client\n");
        return 2;
    }
    // The client must not be killed by our writes after it is gone.
    std::signal(SIGPIPE, SIG_IGN);
    // The report folder, and the metrics folder when one is given, are created before any crash
    // arrives; failure exits with 1.
    if (!QDir().mkpath(QDir(options.database).filePath(QStringLiteral("reports"))) ||
        (!options.metrics.isEmpty() && !QDir().mkpath(options.metrics))) {
        std::fprintf(stderr, "nelta_crash_handler: cannot create the report folder\n");
        return 1;
    }
    // Only the process that created the socket pair may send crashes.
    ucred peer{};
    socklen_t length = sizeof(peer);
    // SO_PEERCRED gives the process at the other end of the socket; its pid is what each report
    // reads /proc for.
    if (getsockopt(options.fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0) {
        std::fprintf(stderr, "nelta_crash_handler: no client on the handshake socket\n");
        return 2;
    }
    // If the ready byte cannot be sent, the client is gone and the handler ends quietly.
    if (send(options.fd, &crashpad::internal::kReadyByte, 1, MSG_NOSIGNAL) != 1)
        return 0;
    for (;;) {
        CrashMessage message;
        const ssize_t n = recv(options.fd, &message, sizeof(message), 0);
        // A return of 0 means the client closed its end, which ends the handler.
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        // A short message or one with the wrong magic is dropped without an answer.
        if (n != static_cast<ssize_t>(sizeof(message)) || message.magic != crashpad::internal::kCrashMagic)
            continue;
        if (!WriteReport(options, peer.pid, message))
            std::fprintf(stderr, "nelta_crash_handler: cannot write the report\n");
        // The done byte is sent even when writing failed, so the client is not left waiting.
        send(options.fd, &crashpad::internal::kDoneByte, 1, MSG_NOSIGNAL);
    }
}
