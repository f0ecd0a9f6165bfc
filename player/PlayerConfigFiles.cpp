/*
 * Reads and writes the player's XML settings file and its play-list files, all kept in one folder
 * under m_configDir. LoadXml resets the per-load state, reads the settings, moves aside a file
 * that cannot be read whole (KeepAside) and then loads the current list. Each reader first parses
 * the text as one document; when that fails, it takes every leaf or FileItem that parses on its
 * own. Save merges in what another player wrote since this one last read or wrote, against the
 * bases in m_settingsOnDisk, m_urlsOnDisk and m_listsOnDisk. It then writes each file owner-only
 * through WriteFileAtomically and refreshes a base only after that file's write succeeds.
 */
#include "NeltaDebug.h"
#include "PlayControler.h"
#include "PlayListMerge.h"
#include "PlayerConfig.h"
#include "XmlText.h"

#include "CLxList.h"
#include "CLxXmlNode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

namespace
{

// Every written file starts with this declaration; Leaf and Tag put a CRLF before each element, so
// the text never ends in a line break.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

// Every text is escaped on writing, so a "<" or "&" in a URL, a folder or a name round-trips.
QByteArray Escape(const QString& text)
{
    // toHtmlEscaped turns <, >, & and " into entities, so "a&b" is written as "a&amp;b" and Decode
    // gives "a&b" back.
    return text.toHtmlEscaped().toUtf8();
}

// Readers decode entities, and a bare "&" (as older files hold in folders) stays as written.
QString Decode(const CLxXmlNode* node)
{
    // QString::fromStdString reads the decoded bytes as UTF-8.
    return QString::fromStdString(CLxXmlNode::DecodeEntities(node->GetText()));
}

// An empty leaf such as <Language></Language> counts as absent, so the field it names keeps its
// value.
bool HasText(const CLxXmlNode* node)
{
    return node->GetText()[0] != '\0';
}

// sscanf skips leading blanks and stops at the first non-digit, so "12abc" reads as 12;
// ReadNumber, by contrast, refuses such text.
bool ScanInt(const CLxXmlNode* node, int* out)
{
    return sscanf(node->GetText(), "%d", out) == 1;
}

// Appends one element on its own line: CRLF, then tabs tab characters, then <name>text</name>;
// text must already be escaped. Leaf(out, 3, "Stick", 0) appends "\r\n\t\t\t<Stick>0</Stick>".
void Leaf(QByteArray& out, int tabs, const char* name, const QByteArray& text)
{
    out += "\r\n";
    out += QByteArray(tabs, '\t');
    out += '<';
    out += name;
    out += '>';
    out += text;
    out += "</";
    out += name;
    out += '>';
}

// Integer fields of every width widen to long long and are written in decimal.
void Leaf(QByteArray& out, int tabs, const char* name, long long value)
{
    Leaf(out, tabs, name, QByteArray::number(value));
}

// Callers pair the opening and closing tags themselves; nothing here checks the nesting.
void Tag(QByteArray& out, int tabs, const char* name, bool close)
{
    out += "\r\n";
    out += QByteArray(tabs, '\t');
    out += close ? "</" : "<";
    out += name;
    out += '>';
}

// Unreadable means the file exists but could not be opened or read to its full size; Read means
// bytes hold all of it.
enum class FileRead { Missing, Unreadable, Read };

// Reads a whole file; Missing (logged) when there is none yet.
FileRead ReadWhole(const QString& path, QByteArray* bytes)
{
    QFile file(QDir::fromNativeSeparators(path));
    if (!file.exists()) {
        NELTA_LOG(NELTA_DBG_INFO, "no file %s yet", qUtf8Printable(path));
        return FileRead::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        NELTA_LOG(NELTA_DBG_ERROR, "cannot open %s", qUtf8Printable(path));
        return FileRead::Unreadable;
    }
    // The size is taken before reading, so a read that returns fewer bytes counts as Unreadable
    // instead of passing as a cut-short text.
    const qint64 size = file.size();
    *bytes = file.readAll();
    if (bytes->size() < size) {
        NELTA_LOG(NELTA_DBG_ERROR, "cannot read %s", qUtf8Printable(path));
        return FileRead::Unreadable;
    }
    return FileRead::Read;
}

// A save killed half-way leaves its temporary file, marked as the player's own (kSaveMark), beside the real one.
// Only those go, and only once they are a minute old, so that a save under way elsewhere keeps its file.
void RemoveSaveLeftovers(const QString& folder)
{
    // A leftover's name is anything, a dot, exactly six letters or digits, then kSaveMark, the
    // "<path>.XXXXXX" + kSaveMark form that WriteFileAtomically uses; any other file with the mark
    // is left alone.
    static const QRegularExpression leftover(QStringLiteral("^.+\\.[A-Za-z0-9]{6}") +
                                             QRegularExpression::escape(QLatin1String(CPlayerConfig::kSaveMark)) +
                                             QLatin1Char('$'));
    // The cut-off is taken in UTC, and file times are compared in UTC below; a file touched within
    // the last 60 seconds may still belong to a running save.
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    // The wildcard only narrows the listing and the expression decides. Hidden and system files
    // are listed, but symbolic links are left out of the listing and so are never removed.
    const QFileInfoList files = QDir(QDir::fromNativeSeparators(folder))
                                    .entryInfoList({QStringLiteral("*") + QLatin1String(CPlayerConfig::kSaveMark)},
                                                   QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QFileInfo& info : files) {
        if (!leftover.match(info.fileName()).hasMatch() || info.lastModified().toUTC() >= settled)
            continue;
        // A failed removal is only logged; the file stays and the next start tries it again.
        if (QFile::remove(info.absoluteFilePath()))
            NELTA_LOG(NELTA_DBG_NOTICE, "removed the leftover of an interrupted save: %s",
                      qUtf8Printable(info.fileName()));
        else
            NELTA_LOG(NELTA_DBG_WARNING, "cannot remove the leftover of an interrupted save: %s",
                      qUtf8Printable(info.fileName()));
    }
}

// A number within [min, max], written in decimal; anything else (junk, out of range) is no number.
bool ReadNumber(const CLxXmlNode* node, qlonglong min, qlonglong max, qlonglong* out)
{
    bool ok = false;
    // Blanks around the number are allowed, but only base 10 is read, so "0x10" fails. toLongLong
    // also fails on overflow. With max USHRT_MAX, " 65535 " reads as 65535 and "70000" is refused.
    const qlonglong v = QByteArray(node->GetText()).trimmed().toLongLong(&ok, 10);
    if (!ok || v < min || v > max)
        return false;
    *out = v;
    return true;
}

QString DefaultFolder(const QString& configDir, const char* sub)
{
    // Joins with "/" and returns native separators; callers pass sub with a trailing slash, so the
    // folder ends in a separator.
    return QDir::toNativeSeparators(QStringLiteral("%1/%2").arg(configDir, QLatin1String(sub)));
}

} // namespace

QString CPlayerConfig::XmlDir() const
{
    // The settings file and every play-list file live in data/config under m_configDir.
    return QDir::toNativeSeparators(QStringLiteral("%1/data/config").arg(QDir::fromNativeSeparators(m_configDir)));
}

QString CPlayerConfig::SettingsFilePath() const
{
    return QDir::toNativeSeparators(QStringLiteral("%1/PlayerConfig.xml").arg(QDir::fromNativeSeparators(XmlDir())));
}

bool CPlayerConfig::IsPlainListName(const QString& name)
{
    // Refuses blank names, either separator, ".." anywhere (so "my..list" too) and NUL.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")) || name.contains(QChar(0)))
        return false;
    // The case-insensitive check keeps any spelling of PlayerConfig from mapping a list onto the
    // settings file.
    return name.compare(QLatin1String("PlayerConfig"), Qt::CaseInsensitive) != 0;
}

QString CPlayerConfig::PlayListFilePath(const QString& listName) const
{
    // An empty path is how every caller learns that a name has no file.
    if (!IsPlainListName(listName))
        return QString();
    return QDir::toNativeSeparators(QStringLiteral("%1/%2.xml").arg(QDir::fromNativeSeparators(XmlDir()), listName));
}

int CPlayerConfig::LoadXml()
{
    // Leftovers are removed before any reading so that stale temporary files are never mistaken
    // for the settings file. The lists below are cleared so that nothing from an earlier load
    // carries over.
    RemoveSaveLeftovers(XmlDir());
    m_damagedFiles.clear();
    m_keptInPlace.clear();
    m_playListNames.clear();
    m_listsOnDisk.clear();
    int result = 0;
    QByteArray bytes;
    const QString settings = SettingsFilePath();
    const FileRead read = ReadWhole(settings, &bytes);
    // A missing file is not damage: the defaults stay, the result stays 0 and nothing is moved. An
    // unreadable file leaves whole false and pieces 0, so it is moved aside with 0 settings read.
    if (read != FileRead::Missing) {
        bool whole = false;
        int pieces = 0;
        if (read == FileRead::Read)
            result = ReadSettingsText(bytes, &whole, &pieces);
        if (!whole) {
            NELTA_LOG(NELTA_DBG_WARNING, "settings %s are not XML (%d settings read)", qUtf8Printable(settings),
                      pieces);
            KeepAside(settings, QString(), pieces);
        }
    }
    // The merge base is taken from what memory now holds, the file's values or the defaults,
    // whichever the read left.
    NoteSettingsOnDisk();
    // Read even when the settings are not: a list that stayed unread would be replaced by an empty one at close.
    LoadPlayList();
    return result;
}

int CPlayerConfig::ReadSettingsText(const QByteArray& bytes, bool* whole, int* pieces)
{
    // The text is brought to UTF-8 first, so the parser and the expression below both work on one
    // encoding.
    const QByteArray text = XmlTextAsUtf8(bytes);
    CLxXmlNode doc;
    if (const CLxXmlNode* root = doc.ParseXml(text.constData(), size_t(text.size()))) {
        if (whole)
            *whole = true;
        // A parsed document returns ReadSettings' own verdict: 1 only when all three sections were
        // found.
        return ReadSettings(root);
    }
    if (whole)
        *whole = false;
    // Not a document: every setting that parses on its own is taken, in its section, as a list takes its entries.
    // Texts are escaped on writing, so a leaf never holds "<".
    static const QRegularExpression leaf(
        QStringLiteral("<(Language|CapPicFormat|CapPicFolder|CutRecordFormat|CutRecordSize|CutRecordFolder|"
                       "BackupFormat|BackupFolder|ExitKeepPlaylistFiles|Stick|CurrentListName|ListItem|Url)>"
                       "[^<]*</\\1>"));
    // CurrentListName and ListItem belong under PlayFileLists and Url under UrlRecords; every
    // other leaf belongs under Common.
    static const QStringList listLeaves{QStringLiteral("CurrentListName"), QStringLiteral("ListItem")};
    QByteArray common, lists, urls;
    int taken = 0;
    for (auto it = leaf.globalMatch(QString::fromUtf8(text)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QByteArray one = m.captured(0).toUtf8();
        CLxXmlNode piece;
        // Each match is parsed on its own; one the parser rejects is skipped and not counted in
        // pieces.
        if (!piece.ParseXml(one.constData(), size_t(one.size())))
            continue;
        const QString name = m.captured(1);
        (name == QLatin1String("Url") ? urls : listLeaves.contains(name) ? lists : common) += one;
        ++taken;
    }
    if (pieces)
        *pieces = taken;
    // The salvaged leaves are put back into the usual skeleton, so ReadSettings applies its normal
    // rules: the first occurrence of a leaf wins and empty folders get their defaults. A text cut
    // off after <Stick>1</Stick> yields a Common holding only Stick.
    const QByteArray rebuilt = "<Config><Setting><Common>" + common + "</Common></Setting><Play><PlayFileLists>" +
                               lists + "</PlayFileLists></Play><UrlRecords>" + urls + "</UrlRecords></Config>";
    if (const CLxXmlNode* root = doc.ParseXml(rebuilt.constData(), size_t(rebuilt.size())))
        ReadSettings(root);
    // A salvaged text always returns 0, even though the rebuilt skeleton gives ReadSettings all
    // three sections.
    return 0;
}

CPlayerConfig::ListRead CPlayerConfig::ReadPlayListText(const QByteArray& bytes, CLxPlayFileList* into)
{
    const QByteArray text = XmlTextAsUtf8(bytes);
    // With no target given, entries are appended to m_currentList and are not cleared first.
    if (!into)
        into = &m_currentList;
    ListRead read;
    // Only Taken entries are counted. A Duplicate is neither counted nor treated as damage; an
    // Unreadable entry marks the read as partial.
    auto take = [this, into, &read](const CLxXmlNode* item) {
        const Entry e = TakeFileItem(item, into);
        read.entries += e == Entry::Taken ? 1 : 0;
        read.whole = read.whole && e != Entry::Unreadable;
    };
    CLxXmlNode doc;
    if (const CLxXmlNode* root = doc.ParseXml(text.constData(), size_t(text.size()))) {
        const CLxXmlNode* files = root->FindChild("PlayFiles");
        // A document without PlayFiles yields no entries and counts as partial, so LoadPlayList
        // moves the file aside.
        if (!files) {
            NELTA_LOG(NELTA_DBG_WARNING, "no PlayFiles element");
            read.whole = false;
            return read;
        }
        // Children other than FileItem are ignored without marking the read as partial.
        for (const CLxXmlNode* item = files->GetFirstChild(); item; item = files->GetNextChild(item))
            if (!strcmp(item->GetName(), "FileItem"))
                take(item);
        return read;
    }
    // Not a document (cut short, a NUL byte, nesting past the reader's limit): each entry that parses on its own is
    // taken. Every search starts where the last ended, so the whole text is looked at once.
    read.whole = false;
    static const QByteArray open("<FileItem>"), close("</FileItem>");
    for (int from = 0;;) {
        const int end = text.indexOf(close, from);
        if (end < 0)
            break;
        // The start is the last "<FileItem>" between the previous close and this one, so an item
        // cut off before it is skipped. For "<FileItem><Uri>a<FileItem>…</FileItem>", only the
        // second item is parsed.
        const int start = QByteArray::fromRawData(text.constData() + from, end - from).lastIndexOf(open);
        if (start >= 0) {
            // The piece runs from the opening tag through the closing tag inclusive.
            const QByteArray one = text.mid(from + start, end + close.size() - from - start);
            CLxXmlNode item;
            if (const CLxXmlNode* root = item.ParseXml(one.constData(), size_t(one.size())))
                take(root);
        }
        // The next search begins just past this close, so no part of the text is searched twice.
        from = end + close.size();
    }
    return read;
}

void CPlayerConfig::KeepAside(const QString& path, const QString& listName, int entriesRead)
{
    // The stamp is in UTC and has a resolution of one second.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString from = QDir::fromNativeSeparators(path);
    QString kept = QStringLiteral("%1.damaged-%2").arg(from, stamp);
    // A second damaged copy made within the same second gets "-2", then "-3", and so on, so no
    // earlier copy is ever replaced.
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = QStringLiteral("%1.damaged-%2-%3").arg(from, stamp).arg(n);
    DamagedFile damaged{listName, entriesRead, QDir::toNativeSeparators(kept)};
    // QFile::rename does not replace an existing target, and the loop above has made sure there is
    // none.
    if (QFile::rename(from, kept)) {
        NELTA_LOG(NELTA_DBG_WARNING, "%s could not be read whole (%d entries read): kept as %s", qUtf8Printable(path),
                  entriesRead, qUtf8Printable(kept));
    } else {
        NELTA_LOG(NELTA_DBG_ERROR, "%s could not be read whole (%d entries read) nor moved aside: left as it is",
                  qUtf8Printable(path), entriesRead);
        // keptAs then shows the original path. The path goes into m_keptInPlace in "/" form, the
        // form Save compares against, so Save never writes over it.
        damaged.keptAs = path;
        m_keptInPlace << from;
    }
    m_damagedFiles << damaged;
}

int CPlayerConfig::ReadSettings(const CLxXmlNode* root)
{
    // Only the first element of each section is read; later duplicates are ignored.
    bool setting = false, play = false, urls = false;
    for (const CLxXmlNode* c = root->GetFirstChild(); c; c = root->GetNextChild(c)) {
        if (!setting && !strcmp(c->GetName(), "Setting")) {
            setting = true;
            const CLxXmlNode* common = c->FindChild("Common");
            if (!common)
                continue;
            QStringList seen;
            // An empty leaf neither sets the field nor marks its name as seen, so a later
            // non-empty leaf of the same name can still set it.
            auto text = [&seen](const CLxXmlNode* n, const char* name, QString* field) {
                if (strcmp(n->GetName(), name) || seen.contains(QLatin1String(name)) || !HasText(n))
                    return;
                seen << QLatin1String(name);
                *field = Decode(n);
            };
            // Text sscanf cannot read leaves both the field and seen unchanged, like an empty text
            // leaf.
            auto number = [&seen](const CLxXmlNode* n, const char* name, int* field) {
                int v = 0;
                if (strcmp(n->GetName(), name) || seen.contains(QLatin1String(name)) || !ScanInt(n, &v))
                    return;
                seen << QLatin1String(name);
                *field = v;
            };
            // Every child is offered to every reader, and only the one whose name matches acts on
            // it.
            for (const CLxXmlNode* n = common->GetFirstChild(); n; n = common->GetNextChild(n)) {
                text(n, "Language", &m_language);
                number(n, "CapPicFormat", &m_capPicFormat);
                text(n, "CapPicFolder", &m_capPicFolder);
                number(n, "CutRecordFormat", &m_cutRecordFormat);
                number(n, "CutRecordSize", &m_cutRecordSize);
                text(n, "CutRecordFolder", &m_cutRecordFolder);
                number(n, "BackupFormat", &m_backupFormat);
                text(n, "BackupFolder", &m_backupFolder);
                number(n, "ExitKeepPlaylistFiles", &m_exitKeepPlaylistFiles);
                number(n, "Stick", &m_stick);
            }
            // The literal text "(null)" is treated like an empty folder, and the folder falls back
            // to its default under m_configDir.
            const QString null = QStringLiteral("(null)");
            if (m_capPicFolder.isEmpty() || m_capPicFolder == null)
                m_capPicFolder = DefaultFolder(m_configDir, "Screenshot/");
            if (m_cutRecordFolder.isEmpty() || m_cutRecordFolder == null)
                m_cutRecordFolder = DefaultFolder(m_configDir, "Cut/");
            if (m_backupFolder.isEmpty() || m_backupFolder == null)
                m_backupFolder = DefaultFolder(m_configDir, "Backup/");
        } else if (!play && !strcmp(c->GetName(), "Play")) {
            // The list names are replaced, not appended, and only when PlayFileLists is present.
            play = true;
            const CLxXmlNode* lists = c->FindChild("PlayFileLists");
            if (!lists)
                continue;
            bool named = false;
            m_playListNames.clear();
            for (const CLxXmlNode* n = lists->GetFirstChild(); n; n = lists->GetNextChild(n)) {
                // Only the first non-empty CurrentListName is considered. If it is refused,
                // m_currentListName keeps its earlier value and later ones are not tried.
                if (!named && !strcmp(n->GetName(), "CurrentListName") && HasText(n)) {
                    named = true;
                    const QString name = Decode(n);
                    // the name becomes a file name: anything but a plain name is refused
                    if (IsPlainListName(name))
                        m_currentListName = name;
                    else
                        NELTA_LOG(NELTA_DBG_WARNING, "refused play list name %s", qUtf8Printable(name));
                } else if (!strcmp(n->GetName(), "ListItem") && HasText(n)) {
                    // List names are taken without the plain-name check; PlayListFilePath refuses
                    // the bad ones when they are used.
                    m_playListNames << Decode(n);
                }
            }
            // Reached only when the name was already empty, since IsPlainListName never accepts an
            // empty name.
            if (m_currentListName.isEmpty())
                m_currentListName = QStringLiteral("Playlist");
        } else if (!urls && !strcmp(c->GetName(), "UrlRecords")) {
            // The history is replaced only when the file has a UrlRecords section.
            urls = true;
            // the file's history replaces the one in memory, as every other setting does
            m_urlRecords.clear();
            for (const CLxXmlNode* n = c->GetFirstChild(); n; n = c->GetNextChild(n))
                if (!strcmp(n->GetName(), "Url") && HasText(n))
                    m_urlRecords << Decode(n);
        }
    }
    // Missing sections do not undo what the present sections already set.
    if (!(setting && play && urls)) {
        NELTA_LOG(NELTA_DBG_WARNING, "settings incomplete");
        return 0;
    }
    return 1;
}

int CPlayerConfig::LoadPlayList()
{
    // A name that cannot become a file name is refused before any file is touched.
    const QString path = PlayListFilePath(m_currentListName);
    if (path.isEmpty()) {
        NELTA_LOG(NELTA_DBG_WARNING, "no file for list %s", qUtf8Printable(m_currentListName));
        return 0;
    }
    QByteArray bytes;
    const FileRead file = ReadWhole(path, &bytes);
    // A missing list file is not damage: nothing is read, and no merge base is recorded for the
    // list.
    if (file == FileRead::Missing)
        return 0;
    ListRead read;
    if (file == FileRead::Read)
        read = ReadPlayListText(bytes);
    else
        read.whole = false;
    // An unreadable file goes aside with 0 entries. A merge base is recorded only after a whole
    // read; after a partial read the list has none.
    if (!read.whole)
        KeepAside(path, m_currentListName, read.entries);
    else
        m_listsOnDisk[m_currentListName] = UrlsOf(m_currentList);
    return read.entries;
}

CPlayerConfig::Entry CPlayerConfig::TakeFileItem(const CLxXmlNode* item, CLxPlayFileList* into)
{
    auto file = std::make_unique<CLxFile>();
    // seen holds one bit per field, nine in all; an entry is taken only when all nine were met
    // (0x1ff) and none was bad.
    unsigned seen = 0;
    bool bad = false;
    // Each field once; a number out of its field's range (signed or unsigned, as writers have written them) makes
    // the entry unreadable, never a number cut to fit.
    auto number = [&](const CLxXmlNode* n, unsigned bit, qlonglong min, qlonglong max, auto* field) {
        // The range runs from the signed minimum to the unsigned maximum of the field's width, so
        // a Width of -1 and one of 65535 are both accepted, while 70000 makes the entry
        // unreadable. The value is cast to the field's own type.
        qlonglong v = 0;
        if (ReadNumber(n, min, max, &v))
            *field = static_cast<std::remove_pointer_t<decltype(field)>>(v);
        else
            bad = true;
        // A numeric field is consumed even when its text is empty or junk; it then counts as bad
        // rather than as unseen.
        seen |= bit;
    };
    for (const CLxXmlNode* n = item->GetFirstChild(); n; n = item->GetNextChild(n)) {
        const char* name = n->GetName();
        const char* text = n->GetText();
        // For Uri, TimeS, TimeE and Length, an empty leaf leaves its bit unset, so a later
        // non-empty leaf of that name can still fill it.
        if (!(seen & 0x001) && !strcmp(name, "Uri") && HasText(n)) {
            // The URL is stored in local 8-bit, the form PlayListText converts back with
            // FromLocal8Bit.
            file->SetUrl(Decode(n).toLocal8Bit().constData());
            seen |= 0x001;
        } else if (!(seen & 0x002) && !strcmp(name, "TimeS") && HasText(n)) {
            file->timeS.ParseISO8601(text);
            seen |= 0x002;
        } else if (!(seen & 0x004) && !strcmp(name, "TimeE") && HasText(n)) {
            file->timeE.ParseISO8601(text);
            seen |= 0x004;
        } else if (!(seen & 0x008) && !strcmp(name, "Length") && HasText(n)) {
            bool ok = false;
            // Base 0 also takes hex ("0x…") and octal (leading 0). A failure marks the entry bad
            // but still counts the field as seen.
            file->length = QByteArray(text).trimmed().toULongLong(&ok, 0);
            bad = bad || !ok;
            seen |= 0x008;
        } else if (!(seen & 0x010) && !strcmp(name, "Width")) {
            number(n, 0x010, SHRT_MIN, USHRT_MAX, &file->width);
        } else if (!(seen & 0x020) && !strcmp(name, "Height")) {
            number(n, 0x020, SHRT_MIN, USHRT_MAX, &file->height);
        } else if (!(seen & 0x040) && !strcmp(name, "Codev")) {
            number(n, 0x040, SCHAR_MIN, UCHAR_MAX, &file->codev);
        } else if (!(seen & 0x080) && !strcmp(name, "Codea")) {
            number(n, 0x080, SCHAR_MIN, UCHAR_MAX, &file->codea);
        } else if (!(seen & 0x100) && !strcmp(name, "FrameRate")) {
            number(n, 0x100, INT_MIN, INT_MAX, &file->frameRate);
        }
    }
    // If this returns, the unique_ptr frees the half-filled entry.
    if (bad || seen != 0x1ff)
        return Entry::Unreadable;
    // A list never holds the same URL twice, whatever the file says.
    if (into->FindByUrl(file->url.GetBuffer()))
        return Entry::Duplicate;
    // For a Duplicate or a failed Append, the unique_ptr frees the entry. release follows only a
    // successful Append, after which the list holds the entry.
    if (into->Append(file.get()) != 0)
        return Entry::Unreadable;
    file.release();
    return Entry::Taken;
}

QByteArray CPlayerConfig::PlayListText(const CLxPlayFileList* list, const QString& name)
{
    // A null list writes an empty list with FileNum 0. All nine fields are always written, so a
    // written entry reads back as whole. FileNum is written, but ReadPlayListText does not read
    // it.
    QByteArray out(kDeclaration);
    Tag(out, 0, "PlayList", false);
    Leaf(out, 1, "ListName", Escape(name));
    Leaf(out, 1, "FileNum", list ? list->GetCount() : 0);
    Tag(out, 1, "PlayFiles", false);
    for (const CLxFile* f = list ? list->First() : nullptr; f; f = list->Next(f)) {
        Tag(out, 2, "FileItem", false);
        QString url;
        FromLocal8Bit(f->url.GetBuffer(), url);
        Leaf(out, 3, "Uri", Escape(url));
        CLxString ts, te;
        f->timeS.BuildISO8601(&ts);
        f->timeE.BuildISO8601(&te);
        Leaf(out, 3, "TimeS", QByteArray(ts.GetBuffer()));
        Leaf(out, 3, "TimeE", QByteArray(te.GetBuffer()));
        // Length is written as unsigned decimal, which its base-0 reader accepts.
        Leaf(out, 3, "Length", QByteArray::number(qulonglong(f->length)));
        Leaf(out, 3, "Width", f->width);
        Leaf(out, 3, "Height", f->height);
        Leaf(out, 3, "Codev", f->codev);
        Leaf(out, 3, "Codea", f->codea);
        Leaf(out, 3, "FrameRate", f->frameRate);
        Tag(out, 2, "FileItem", true);
    }
    Tag(out, 1, "PlayFiles", true);
    Tag(out, 0, "PlayList", true);
    return out;
}

QByteArray CPlayerConfig::SettingsText(const QStringList& listNames) const
{
    // ListNum and ItemCount are written for other readers; ReadSettings reads neither of them.
    QByteArray out(kDeclaration);
    Tag(out, 0, "Config", false);
    Tag(out, 1, "Setting", false);
    Tag(out, 2, "Common", false);
    Leaf(out, 3, "Language", Escape(m_language));
    Leaf(out, 3, "CapPicFormat", m_capPicFormat);
    Leaf(out, 3, "CapPicFolder", Escape(m_capPicFolder));
    Leaf(out, 3, "CutRecordFormat", m_cutRecordFormat);
    Leaf(out, 3, "CutRecordSize", m_cutRecordSize);
    Leaf(out, 3, "CutRecordFolder", Escape(m_cutRecordFolder));
    Leaf(out, 3, "BackupFormat", m_backupFormat);
    Leaf(out, 3, "BackupFolder", Escape(m_backupFolder));
    Leaf(out, 3, "ExitKeepPlaylistFiles", m_exitKeepPlaylistFiles);
    Leaf(out, 3, "Stick", m_stick);
    Tag(out, 2, "Common", true);
    Tag(out, 1, "Setting", true);
    Tag(out, 1, "Play", false);
    Tag(out, 2, "PlayFileLists", false);
    Leaf(out, 3, "ListNum", listNames.size());
    for (const QString& n : listNames)
        Leaf(out, 3, "ListItem", Escape(n));
    // Without ExitKeepPlaylistFiles, no current name is written, so the next load keeps the
    // default name.
    if (m_exitKeepPlaylistFiles)
        Leaf(out, 3, "CurrentListName", Escape(m_currentListName));
    Tag(out, 2, "PlayFileLists", true);
    Tag(out, 1, "Play", true);
    Tag(out, 1, "UrlRecords", false);
    Leaf(out, 2, "ItemCount", m_urlRecords.size());
    for (const QString& u : m_urlRecords)
        Leaf(out, 3, "Url", Escape(u));
    Tag(out, 1, "UrlRecords", true);
    Tag(out, 0, "Config", true);
    return out;
}

// The set holds raw local 8-bit URL bytes, so order and repeats do not matter; it serves as the
// merge base for a list.
QSet<QByteArray> CPlayerConfig::UrlsOf(const CLxPlayFileList& list)
{
    QSet<QByteArray> urls;
    for (const CLxFile* f = list.First(); f; f = list.Next(f))
        urls << QByteArray(f->url.GetBuffer());
    return urls;
}

QStringList CPlayerConfig::ListNamesOnDisk() const
{
    QByteArray bytes;
    if (ReadWhole(SettingsFilePath(), &bytes) != FileRead::Read)
        return {};
    // A match is used instead of a parse, so names are found even in a file that is not a whole
    // document; an empty ListItem never matches. A missing or unreadable file gives no names.
    static const QRegularExpression item(QStringLiteral("<ListItem>([^<]+)</ListItem>"));
    QStringList names;
    for (auto it = item.globalMatch(QString::fromUtf8(XmlTextAsUtf8(bytes))); it.hasNext();)
        names << QString::fromStdString(CLxXmlNode::DecodeEntities(it.next().captured(1).toUtf8().constData()));
    return names;
}

QByteArray CPlayerConfig::MergedListText(const CLxPlayFileList* list, const QString& name, QSet<QByteArray>* written)
{
    QList<QByteArray> mine, theirs;
    for (const CLxFile* f = list ? list->First() : nullptr; f; f = list->Next(f))
        mine << QByteArray(f->url.GetBuffer());
    // What another player saved since this one read the file: its additions are kept, its deletions too.
    CLxPlayFileList disk("", false);
    QByteArray bytes;
    bool whole = false;
    // whole stays false when the file is missing, unreadable or only partly read, and
    // MergedListOrder is told so. A list with no recorded base merges against an empty set.
    if (ReadWhole(PlayListFilePath(name), &bytes) == FileRead::Read)
        whole = ReadPlayListText(bytes, &disk).whole;
    for (const CLxFile* f = disk.First(); f; f = disk.Next(f))
        theirs << QByteArray(f->url.GetBuffer());
    const QList<QByteArray> order = MergedListOrder(m_listsOnDisk.value(name), mine, theirs, whole);

    CLxPlayFileList merged(name.toLocal8Bit().constData(), false);
    int fromDisk = 0;
    // Each URL in the merged order is taken from this player's list when it holds it, otherwise
    // from the copy read from disk; fromDisk counts the latter.
    for (const QByteArray& url : order) {
        const CLxFile* f = list ? list->FindByUrl(url.constData()) : nullptr;
        if (!f) {
            f = disk.FindByUrl(url.constData());
            ++fromDisk;
        }
        auto* entry = new CLxFile();
        // The entries are copied, so neither source list changes; an entry the list refuses is
        // deleted here.
        entry->CopyFrom(*f);
        if (merged.Append(entry) != 0)
            delete entry;
    }
    // dropped is the number of own entries missing from the result. With 5 own entries, an order
    // of 6 and 2 taken from disk, 6 - 2 = 4 are kept and 1 is dropped.
    const int dropped = int(mine.size()) - (int(order.size()) - fromDisk);
    // written holds what this text contains, so that Save can make it the new base once the write
    // succeeds.
    if (fromDisk || dropped)
        NELTA_LOG(NELTA_DBG_NOTICE, "play list %s: %d entries another player added kept, %d it deleted left out",
                  qUtf8Printable(name), fromDisk, dropped);
    *written = UrlsOf(merged);
    return PlayListText(&merged, name);
}

QHash<QString, QString> CPlayerConfig::SettingFields() const
{
    // Each merged setting is given as text keyed by its element name, numbers in decimal; the URL
    // history is merged separately.
    return {{QStringLiteral("Language"), m_language},
            {QStringLiteral("CapPicFormat"), QString::number(m_capPicFormat)},
            {QStringLiteral("CapPicFolder"), m_capPicFolder},
            {QStringLiteral("CutRecordFormat"), QString::number(m_cutRecordFormat)},
            {QStringLiteral("CutRecordSize"), QString::number(m_cutRecordSize)},
            {QStringLiteral("CutRecordFolder"), m_cutRecordFolder},
            {QStringLiteral("BackupFormat"), QString::number(m_backupFormat)},
            {QStringLiteral("BackupFolder"), m_backupFolder},
            {QStringLiteral("ExitKeepPlaylistFiles"), QString::number(m_exitKeepPlaylistFiles)},
            {QStringLiteral("Stick"), QString::number(m_stick)},
            {QStringLiteral("CurrentListName"), m_currentListName}};
}

void CPlayerConfig::SetSettingFields(const QHash<QString, QString>& fields)
{
    m_language = fields.value(QStringLiteral("Language"), m_language);
    // A numeric setting missing from fields, or not a number, becomes 0. A text setting missing
    // from fields keeps its current value.
    m_capPicFormat = fields.value(QStringLiteral("CapPicFormat")).toInt();
    m_capPicFolder = fields.value(QStringLiteral("CapPicFolder"), m_capPicFolder);
    m_cutRecordFormat = fields.value(QStringLiteral("CutRecordFormat")).toInt();
    m_cutRecordSize = fields.value(QStringLiteral("CutRecordSize")).toInt();
    m_cutRecordFolder = fields.value(QStringLiteral("CutRecordFolder"), m_cutRecordFolder);
    m_backupFormat = fields.value(QStringLiteral("BackupFormat")).toInt();
    m_backupFolder = fields.value(QStringLiteral("BackupFolder"), m_backupFolder);
    m_exitKeepPlaylistFiles = fields.value(QStringLiteral("ExitKeepPlaylistFiles")).toInt();
    m_stick = fields.value(QStringLiteral("Stick")).toInt();
    m_currentListName = fields.value(QStringLiteral("CurrentListName"), m_currentListName);
}

void CPlayerConfig::NoteSettingsOnDisk()
{
    // Both bases are taken from memory; this runs after a load and after each successful settings
    // write.
    m_settingsOnDisk = SettingFields();
    m_urlsOnDisk.clear();
    for (const QString& u : m_urlRecords)
        m_urlsOnDisk << u.toUtf8();
}

void CPlayerConfig::MergeSettingsOnDisk()
{
    QByteArray bytes;
    // If the file is missing or unreadable, or below is not a whole document, nothing is merged
    // and this player's values go out as they are.
    if (ReadWhole(SettingsFilePath(), &bytes) != FileRead::Read)
        return;
    // A separate instance reads the disk text, so this one's fields stay untouched until the
    // merge.
    CPlayerConfig disk;
    bool whole = false;
    disk.ReadSettingsText(bytes, &whole);
    if (!whole)
        return;
    // Three-way merge of each setting: the base from the last read or write, this player's value,
    // and the value now on disk.
    const QHash<QString, QString> fields = MergedFields(m_settingsOnDisk, SettingFields(), disk.SettingFields());
    // Only settings that end up differing from this player's value are logged.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (it.value() != SettingFields().value(it.key()))
            NELTA_LOG(NELTA_DBG_NOTICE, "setting %s as another player saved it", qUtf8Printable(it.key()));
    SetSettingFields(fields);
    QList<QByteArray> mine, theirs;
    for (const QString& u : m_urlRecords)
        mine << u.toUtf8();
    for (const QString& u : disk.m_urlRecords)
        theirs << u.toUtf8();
    m_urlRecords.clear();
    // The URL history is merged with the disk copy treated as whole, since only a whole settings
    // text gets this far.
    for (const QByteArray& u : MergedListOrder(m_urlsOnDisk, mine, theirs, true))
        m_urlRecords << QString::fromUtf8(u);
}

bool CPlayerConfig::Save()
{
    QStringList names;
    CPlayControler* controler = CPlayControler::GetInstance();
    {
        CLxList list;
        // names holds the lists this player has open, as the controller reports them.
        controler->GetListNames(&list);
        for (LXPOSITION pos = list.GetHeadPosition(); pos;)
            names << QString::fromLocal8Bit(static_cast<const char*>(list.GetNext(pos)));
    }
    // Lists this player did not open stay named, in their order, as read at the start and as another player may have
    // named them since; their files are not touched. The opened ones are named when they are kept.
    QStringList named;
    // The first occurrence wins, in this order: the names read at the start, those now on disk,
    // then the open ones. Without ExitKeepPlaylistFiles, the open lists are left out of the names
    // written.
    for (const QString& n : m_playListNames + ListNamesOnDisk() + names)
        if (!named.contains(n) && (m_exitKeepPlaylistFiles || !names.contains(n)))
            named << n;
    // The folder is created first, so the first save on a new profile can write its files.
    QDir().mkpath(QDir::fromNativeSeparators(XmlDir()));
    const QString settings = QDir::fromNativeSeparators(SettingsFilePath());
    // A file that could not be read nor moved aside is the only copy of what it holds: it is never written over.
    auto kept = [this](const QString& path) {
        if (!m_keptInPlace.contains(path))
            return false;
        NELTA_LOG(NELTA_DBG_ERROR, "%s is kept as it is: not written", qUtf8Printable(path));
        return true;
    };
    // Reset, so that SaveError reports only this save.
    m_saveError = 0;
    // A settings file kept in place is neither merged nor written and makes the result false, but
    // the list files are still written.
    bool ok = !kept(settings);
    if (ok)
        MergeSettingsOnDisk();
    // The URL history may carry stream passwords: the file stays owner-only.
    if (ok && !WriteFileAtomically(settings, SettingsText(named), true, &m_saveError)) {
        NELTA_LOG(NELTA_DBG_ERROR, "cannot write %s", qUtf8Printable(settings));
        return false;
    }
    // The base is refreshed only after the file really holds these settings.
    if (ok)
        NoteSettingsOnDisk();
    // Without ExitKeepPlaylistFiles, no list file is written.
    if (!m_exitKeepPlaylistFiles)
        return ok;
    for (const QString& name : names) {
        const QString path = QDir::fromNativeSeparators(PlayListFilePath(name));
        const CLxPlayFileList* list = controler->FindList(name.toLocal8Bit().constData());
        // A list file kept in place makes the result false, and the other lists are still tried.
        if (!path.isEmpty() && kept(path)) {
            ok = false;
            continue;
        }
        QSet<QByteArray> written;
        int error = 0;
        // A refused name gives an empty path and counts as a failed write with errno 0.
        if (path.isEmpty() || !WriteFileAtomically(path, MergedListText(list, name, &written), true, &error)) {
            // Only the first failure's errno is kept; later failures do not replace it.
            if (!m_saveError)
                m_saveError = error;
            NELTA_LOG(NELTA_DBG_ERROR, "cannot write play list %s to %s", qUtf8Printable(name), qUtf8Printable(path));
            ok = false;
        } else {
            // The new base for this list is exactly what was written, including entries merged in
            // from the disk.
            m_listsOnDisk[name] = written;
        }
    }
    return ok;
}
