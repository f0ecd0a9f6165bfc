/*
 * Keeps an XDG autostart desktop entry for the program so it runs at log-on. SetRunAtLogOn writes
 * the whole entry through QSaveFile with the program path quoted for the Exec key, or removes it.
 * IsRunAtLogOn and RunAtLogOnProgram read single keys of the entry's [Desktop Entry] group through
 * ReadKey, which opens the file with OpenOwnFile. UnquoteExecArgument undoes QuoteExecArgument, so
 * the program written is the program read back.
 */
#include "LxSysAutostart.h"

#include "LxSysFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

namespace LxSys
{

namespace
{

// Quoting of the Exec key of desktop entries: the argument in double quotes, with ", `, $ and \ escaped.
QString QuoteExecArgument(const QString& argument)
{
    // Escapes in two passes, Exec quoting first and then the string-value doubling: a"b becomes
    // a\"b, then a\\"b, and is written as "a\\"b".
    QString quoted;
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    // "%" introduces field codes in Exec.
    quoted.replace('%', QLatin1String("%%"));
    // The desktop entry format escapes backslashes once more in string values.
    quoted.replace('\\', QLatin1String("\\\\"));
    return '"' + quoted + '"';
}

// The first loop undoes the string-value escapes (\s, \t, and any other \x gives x), the second
// the Exec quoting: "a\\"b" becomes "a\"b" and then a"b. An unquoted value gives only its first
// space-separated word.
QString UnquoteExecArgument(QString value)
{
    QString unescaped;
    for (int i = 0; i < value.size(); ++i) {
        QChar c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            c = value[++i];
            if (c == 's')
                c = ' ';
            else if (c == 't')
                c = '\t';
        }
        unescaped += c;
    }
    value = unescaped;
    QString result;
    if (!value.startsWith('"')) {
        result = value.section(' ', 0, 0);
    } else {
        for (int i = 1; i < value.size() && value[i] != '"'; ++i) {
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            result += value[i];
        }
    }
    return result.replace(QLatin1String("%%"), QLatin1String("%"));
}

// Only keys inside the [Desktop Entry] group count, and the first match wins; an absent or
// unreadable file gives an empty text.
QString ReadKey(const QString& file, const QString& key)
{
    QFile f;
    if (!LxSys::OpenOwnFile(f, file, QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith('['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.section('=', 0, 0).trimmed() == key)
            return line.section('=', 1).trimmed();
    }
    return QString();
}

} // namespace

QString AutostartEntryPath(const QString& appName)
{
    // A relative XDG_CONFIG_HOME is ignored, as is an empty one, and Qt's generic config location
    // is used instead.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The name becomes a file name: no folder parts.
    QString name = appName;
    name.replace('/', '_');
    return QDir(config).filePath(QStringLiteral("autostart/%1.desktop").arg(name));
}

bool SetRunAtLogOn(const QString& appName, const QString& programPath, bool on)
{
    if (appName.isEmpty())
        return false;
    const QString path = AutostartEntryPath(appName);
    // Turning off succeeds when there is no entry to remove.
    if (!on)
        return !QFile::exists(path) || QFile::remove(path);
    // A line break would end the key and let the rest of the text become keys of its own.
    const auto hasLineBreak = [](const QString& text) {
        return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    };
    if (programPath.isEmpty() || hasLineBreak(programPath) || hasLineBreak(appName) ||
        !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile replaces the entry only on commit, so a failed write leaves any earlier entry
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning("LxSys::SetRunAtLogOn: cannot write %s", qPrintable(path));
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << appName << "\n"
        << "Exec=" << QuoteExecArgument(programPath) << "\n"
        << "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    return file.commit();
}

bool IsRunAtLogOn(const QString& appName)
{
    const QString path = AutostartEntryPath(appName);
    if (!QFile::exists(path))
        return false;
    const QString hidden = ReadKey(path, QStringLiteral("Hidden"));
    const QString enabled = ReadKey(path, QStringLiteral("X-GNOME-Autostart-enabled"));
    // Hidden=true, X-GNOME-Autostart-enabled=false or an empty Exec each count as not running at
    // log-on.
    return hidden != QLatin1String("true") && enabled != QLatin1String("false") &&
           !ReadKey(path, QStringLiteral("Exec")).isEmpty();
}

QString RunAtLogOnProgram(const QString& appName)
{
    // Without an entry ReadKey gives an empty text, and unquoting it gives an empty text too.
    return UnquoteExecArgument(ReadKey(AutostartEntryPath(appName), QStringLiteral("Exec")));
}

} // namespace LxSys
