/*
 * Holds the player's paths and settings as a singleton made on first use. The constructor derives
 * folders from the application and config locations; Load reads the skin and config INI files,
 * each first rewritten as UTF-8 with its backslashes made readable, then the XML. InstallLanguage
 * swaps one translator for another with English as the fallback. Helpers write files atomically,
 * convert locale text, shorten labels, format time ranges and find folders to show.
 */
#include "PlayerConfig.h"
#include "NeltaDebug.h"

#include "LxSysFiles.h"
#include "LxSysShell.h"
#include "QtTranslation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QTranslator>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Display names are filled by LoadIni from Language/<baseName>; baseName also names the .qm file,
// and the first row, English, is the fallback.
LanguageRow CPlayerConfig::LanguageTable[CPlayerConfig::kLanguageCount] = {
    {QStringLiteral("English"), QString()},  {QStringLiteral("Chinese"), QString()},
    {QStringLiteral("Italian"), QString()},  {QStringLiteral("Polish"), QString()},
    {QStringLiteral("Spanish"), QString()},  {QStringLiteral("Russian"), QString()},
    {QStringLiteral("Portugal"), QString()}, {QStringLiteral("Thai"), QString()},
    {QStringLiteral("Turkish"), QString()},  {QStringLiteral("Persian"), QString()},
    {QStringLiteral("French"), QString()},   {QStringLiteral("Greek"), QString()},
    {QStringLiteral("Hebrew"), QString()},   {QStringLiteral("Czech"), QString()},
};

namespace
{

// Read without a lock first; GetInstance locks only while it may still be null.
std::atomic<CPlayerConfig*> g_instance{nullptr};

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// "%1<sep>%2" with the native separator; the folder defaults end in a separator.
QString JoinNative(const QString& a, const QString& b)
{
    // "data/config" and "config.ini" give data\config\config.ini on Windows and
    // data/config/config.ini elsewhere.
    return Native(QStringLiteral("%1/%2").arg(a, b));
}

QString ConfigLocation()
{
    // Computed once and reused on every call.
    static const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir;
}

} // namespace

CPlayerConfig* CPlayerConfig::GetInstance()
{
    CPlayerConfig* p = g_instance.load();
    if (p)
        return p;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    p = g_instance.load();
    if (!p) {
        p = new CPlayerConfig();
        g_instance.store(p);
    }
    return p;
}

QString CPlayerConfig::AppDir()
{
    static const QString dir = QCoreApplication::applicationDirPath();
    return dir;
}

CPlayerConfig::CPlayerConfig()
{
    m_appDir = Native(AppDir());
    m_configDir = Native(ConfigLocation());
    // Relative paths, so they resolve against the current working directory, not m_appDir.
    m_configIniPath = JoinNative(QStringLiteral("data/config"), QStringLiteral("config.ini"));
    m_customIniPath = JoinNative(QStringLiteral("data/skin"), QStringLiteral("custom.ini"));
    m_singleViewPicture = JoinNative(QStringLiteral("data/skin"), QStringLiteral("picture/singal_view.png"));
    m_capPicFolder = JoinNative(m_configDir, QStringLiteral("Screenshot/"));
    m_cutRecordFolder = JoinNative(m_configDir, QStringLiteral("Cut/"));
    m_backupFolder = JoinNative(m_configDir, QStringLiteral("Backup/"));
}

void CPlayerConfig::LoadIni()
{
    // Rewrite first, so that the reader sees the UTF-8 text (non-ASCII texts read right on the first start).
    RecodeFile(m_customIniPath);
    {
        QSettings custom(m_customIniPath, QSettings::IniFormat);
        // A missing or non-decimal value gives 0: "0xFF" fails the base-10 read and becomes 0,
        // "16777215" stays 16777215.
        auto number = [&custom](const char* key) {
            bool ok = false;
            const qlonglong v = custom.value(QLatin1String(key), QString()).toLongLong(&ok);
            return ok ? int(v) : 0;
        };
        m_viewBackColor = number("PlayWindow/view_back_color");
        m_viewBorderColor = number("PlayWindow/view_border_color");
        m_viewSelColor = number("PlayWindow/view_sel_color");
        m_appFont = custom.value(QStringLiteral("Font/App"), QStringLiteral("Microsoft Yahei")).toString();
        m_playListColors.clear();
        // One color per key, in this order; a missing key parses as empty and gives opaque black.
        for (const char* key : {"PlayList/default_color", "PlayList/select_color", "PlayList/hover_color",
                                "PlayList/playing_color", "PlayList/left_line_color", "PlayList/bottom_line_color"})
            m_playListColors.append(ParseColor(custom.value(QLatin1String(key), QString()).toString()));
    }
    RecodeFile(m_configIniPath);
    QSettings config(m_configIniPath, QSettings::IniFormat);
    m_appTitle = config.value(QStringLiteral("App/App"), QString()).toString();
    m_appName = config.value(QStringLiteral("App/Name"), QString()).toString();
    m_appVersion = config.value(QStringLiteral("App/Version"), QString()).toString();
    m_appBuild = config.value(QStringLiteral("App/Build"), QString()).toString();
    m_defaultLanguage = config.value(QStringLiteral("Language/Default"), QStringLiteral("English")).toString();
    // Each load resets the language to the default; InstallLanguage changes it afterwards.
    m_language = m_defaultLanguage;
    m_languageNames.clear();
    // A missing key leaves the display name empty, and InstallLanguage never matches an empty row.
    for (LanguageRow& row : LanguageTable) {
        row.displayName = config.value(QStringLiteral("Language/%1").arg(row.baseName), QString()).toString();
        m_languageNames.append(row.displayName);
    }
}

bool CPlayerConfig::RecodeFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing folder is not created; the call fails.
    if (!info.dir().exists())
        return false;
    QByteArray raw;
    {
        QFile in(path);
        // A missing file leaves raw empty, so the output is a bare BOM and a file holding only
        // that is written.
        if (in.exists()) {
            if (!in.open(QIODevice::ReadOnly))
                return false;
            raw = in.readAll();
        }
    }
    // A BOM picks its UTF codec; without one the locale's codec is used.
    QTextCodec* codec = QTextCodec::codecForUtfText(raw, QTextCodec::codecForLocale());
    QString text = codec->toUnicode(raw);
    // The BOM is dropped here so that the one added below is not doubled.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    // A backslash that QSettings reads as an escape ("\n", "\x..", "\\") is kept; others become "/".
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            out.append(c);
            continue;
        }
        const QChar n = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (n == QLatin1Char('\\') || n == QLatin1Char('"') || n == QLatin1Char('n') || n == QLatin1Char('r') ||
            n == QLatin1Char('t') || n == QLatin1Char('x') || n == QLatin1Char('0') || n == QLatin1Char(';') ||
            n == QLatin1Char(',') || n == QLatin1Char('=') || n == QLatin1Char('a') || n == QLatin1Char('b') ||
            n == QLatin1Char('f') || n == QLatin1Char('v') || n == QLatin1Char('\'') || n == QLatin1Char('?') ||
            n == QLatin1Char('\n') || n == QLatin1Char('\r')) {
            out.append(c).append(n);
            ++i;
        } else {
            // "C:\Users" becomes "C:/Users", while "\n" stays; a backslash at the very end also
            // becomes "/".
            out.append(QLatin1Char('/'));
        }
    }
    QByteArray bytes("\xEF\xBB\xBF");
    bytes.append(out.toUtf8());
    // A file already in this form is not rewritten, so repeated loads leave it alone.
    if (bytes == raw)
        return true;
    return WriteFileAtomically(path, bytes);
}

bool CPlayerConfig::WriteFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly, int* error)
{
    // The errno of the call that failed, taken before anything else may change it.
    auto failed = [error] {
        if (error)
            *error = errno;
        return false;
    };
    // Our own temporary file rather than QSaveFile's: its name carries a mark no other program makes, so that the
    // clean-up of an interrupted save never takes a file of the user's for one of ours.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX") + QLatin1String(kSaveMark));
    if (!file.open())
        return failed();
    // ownerOnly gives owner read and write; otherwise an existing file keeps its permissions and a
    // new one also gets group and other read.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!ownerOnly)
        permissions = QFileInfo::exists(path) ? QFile::permissions(path)
                                              : permissions | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The data is flushed and synced before the rename, so the new name never points at unwritten
    // contents.
    if (!file.setPermissions(permissions) || file.write(bytes) != bytes.size() || !file.flush() ||
        fsync(file.handle()) != 0)
        return failed();
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return failed();
    // After the rename the temporary name no longer exists, so auto-remove is turned off; on every
    // failure above it still deletes the temporary file.
    file.setAutoRemove(false);
    return true;
}

int CPlayerConfig::Load()
{
    LoadIni();
    // The result is LoadXml's; LoadIni reports nothing.
    return LoadXml();
}

QColor CPlayerConfig::ParseColor(const QString& text)
{
    int r = 0, g = 0, b = 0;
    // "255,128,0" gives (255,128,0) and "10,20" gives (10,20,0); fields not read stay 0.
    sscanf(text.toLatin1().constData(), "%d,%d,%d", &r, &g, &b);
    QColor c;
    c.setRgb(r, g, b, 255);
    return c;
}

bool CPlayerConfig::InstallLanguage(const QString& displayName)
{
    // One translator at a time: a language installed over another would show the other's texts wherever
    // its own file has none.
    static QTranslator* installed = nullptr;
    auto load = [this](const LanguageRow& row) -> QTranslator* {
        const QString file =
            QStringLiteral("%1/%2/%3.qm")
                .arg(QDir::fromNativeSeparators(m_appDir), QStringLiteral("data/language"), row.baseName);
        auto* translator = new QTranslator(qApp);
        if (translator->load(file))
            return translator;
        NELTA_LOG(NELTA_DBG_WARNING, "cannot load %s", qUtf8Printable(file));
        delete translator;
        return nullptr;
    };
    const LanguageRow* found = nullptr;
    for (const LanguageRow& row : LanguageTable)
        if (!row.displayName.isEmpty() && row.displayName == displayName) {
            found = &row;
            break;
        }
    // An unknown display name loads nothing; English is then tried, unless English itself was the
    // row that failed.
    QTranslator* translator = found ? load(*found) : nullptr;
    const bool inUse = translator != nullptr;
    // English is the fallback: the language in use is the one shown, never the one asked for.
    const LanguageRow& english = LanguageTable[0];
    if (!translator && found != &english)
        translator = load(english);
    // Asking for an unknown language stores English's display name and returns false.
    m_language = inUse ? displayName : english.displayName;
    // Qt's standard dialogs and buttons in the same language, beneath the player's own texts.
    INFRA::InstallQtTranslation(translator ? translator->language() : QString());
    // The new translator is installed before the old one is removed, so some translator stays in
    // place throughout the switch.
    if (translator)
        QCoreApplication::installTranslator(translator);
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installed = translator;
    // Each language's file tells its direction, as Qt's own translations do.
    const bool rightToLeft =
        QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION") == QLatin1String("RTL");
    QApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    return inUse;
}

void CPlayerConfig::ApplySkin()
{
    QFile file(QStringLiteral("data/skin/qss/picture.qss"));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A missing file gives an empty style sheet, which takes off any sheet already set.
    qApp->setStyleSheet(QString::fromUtf8(bytes));
}

void CPlayerConfig::ApplyAppFont()
{
    QFont font;
    font.setFamily(m_appFont);
    QApplication::setFont(font);
}

void CPlayerConfig::GetViewColors(int* back, int* border, int* sel) const
{
    if (back)
        *back = m_viewBackColor;
    if (border)
        *border = m_viewBorderColor;
    if (sel)
        *sel = m_viewSelColor;
}

void CPlayerConfig::ElideText(QString& text, unsigned int widthPx, uint8_t charPx, int reserve)
{
    // A zero character width leaves the text as it is and avoids dividing by zero.
    if (!charPx)
        return;
    const unsigned max = widthPx / charPx;
    if (unsigned(text.size()) <= max)
        return;
    // Width 100 and 8 px per character allow 12; a 20-character text with reserve 3 keeps 9
    // characters plus "...".
    const int count = int(max) - reserve;
    if (count < 0)
        return;
    const QString prefix = text.left(count);
    if (prefix != text)
        text = prefix + QStringLiteral("...");
}

int CPlayerConfig::ToLocal8Bit(const QString& text, char* buf, int size)
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    if (!buf || !codec || size <= 0)
        return -1;
    const QByteArray bytes = codec->fromUnicode(text);
    // The text is cut to size - 1 bytes and always terminated; size 1 gives an empty string.
    const int n = qMin(bytes.size(), size - 1);
    memcpy(buf, bytes.constData(), size_t(n));
    buf[n] = '\0';
    return 0;
}

int CPlayerConfig::FromLocal8Bit(const char* text, QString& out)
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    // On failure out is left unchanged.
    if (!text || !codec)
        return -1;
    out = codec->toUnicode(text);
    return 0;
}

void CPlayerConfig::RecoverPlacings()
{
    for (const QString& folder : {m_capPicFolder, m_cutRecordFolder, m_backupFolder}) {
        const LxSys::PlaceRecovery recovery =
            LxSys::RecoverPlacing(QFile::encodeName(QDir::fromNativeSeparators(folder)).toStdString());
        for (const std::string& line : recovery.Report())
            NELTA_LOG(NELTA_DBG_WARNING, "%s", line.c_str());
        for (const std::string& path : recovery.doubtful)
            m_keptFiles << QDir::toNativeSeparators(QFile::decodeName(path.c_str()));
    }
}

CLxString CPlayerConfig::FormatTimeRange(const CLxTime& start, const CLxTime& end)
{
    CLxString text;
    // The date comes only from start; the end contributes only its time of day.
    text.Append("%04d/%02d/%02d  %02d:%02d:%02d_%02d:%02d:%02d", start.GetYear(), start.GetMonth(), start.GetDay(),
                start.GetHour(), start.GetMinute(), start.GetSecond(), end.GetHour(), end.GetMinute(), end.GetSecond());
    return text;
}

QString CPlayerConfig::ExplorerFolder(const QString& path)
{
    QFileInfo info(QDir::fromNativeSeparators(path));
    if (info.exists())
        return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QString dir = info.absolutePath();
    // A missing path climbs to its nearest existing folder: for /a/b/c.txt with only /a present,
    // /a; with no folder left, the climb stops at the root.
    while (!QFileInfo(dir).isDir()) {
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir)
            break;
        dir = up;
    }
    return dir;
}

void CPlayerConfig::OpenInExplorer(const QString& path)
{
    // An empty path opens nothing.
    if (path.isEmpty())
        return;
    // The desktop opens the folder through a URL: no command line is ever built from the path.
    LxSys::ShowInFileManager(Native(ExplorerFolder(path)));
}
