#include "NeltaDebug.h"
#include "PlayControler.h"
#include "PlayerConfig.h"

#include "CLxList.h"
#include "CLxXmlNode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
constexpr int kMaxUrl = 255;

// Every text is escaped on writing, so a "<" or "&" in a URL, a folder or a name round-trips.
QByteArray Escape(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Readers decode entities, and a bare "&" (as older files hold in folders) stays as written.
QString Decode(const CLxXmlNode* node)
{
    return QString::fromStdString(CLxXmlNode::DecodeEntities(node->GetText()));
}

bool HasText(const CLxXmlNode* node)
{
    return node->GetText()[0] != '\0';
}

bool ScanInt(const CLxXmlNode* node, int* out)
{
    return sscanf(node->GetText(), "%d", out) == 1;
}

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

void Leaf(QByteArray& out, int tabs, const char* name, long long value)
{
    Leaf(out, tabs, name, QByteArray::number(value));
}

void Tag(QByteArray& out, int tabs, const char* name, bool close)
{
    out += "\r\n";
    out += QByteArray(tabs, '\t');
    out += close ? "</" : "<";
    out += name;
    out += '>';
}

enum class FileKind { Config, PlayList };

// Reads and parses a whole file; null (logged) when missing, unreadable or not XML.
CLxXmlNode* ReadXml(const QString& path, CLxXmlNode* doc, FileKind kind)
{
    QFile file(QDir::fromNativeSeparators(path));
    if (!file.exists()) {
        NELTA_LOG(NELTA_DBG_INFO, "no file %s yet", qUtf8Printable(path));
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        NELTA_LOG(NELTA_DBG_ERROR, "cannot open %s", qUtf8Printable(path));
        return nullptr;
    }
    const qint64 size = file.size();
    const QByteArray bytes = file.readAll();
    if (bytes.size() < size) {
        NELTA_LOG(NELTA_DBG_ERROR, "cannot read %s", qUtf8Printable(path));
        return nullptr;
    }
    CLxXmlNode* root = doc->ParseXml(bytes.constData(), size_t(bytes.size()));
    if (!root)
        NELTA_LOG(NELTA_DBG_WARNING, "%s %s is not XML", kind == FileKind::Config ? "settings" : "play list",
                  qUtf8Printable(path));
    return root;
}

// A save killed half-way leaves QSaveFile's temporary file, the target's name and six letters or digits
// (where the file system cannot keep it unnamed), beside the real one. Only those go, and only once
// they are a minute old, so a save under way elsewhere keeps its file.
void RemoveSaveLeftovers(const QString& folder)
{
    static const QRegularExpression leftover(QStringLiteral("^.+\\.xml\\.[A-Za-z0-9]{6}$"));
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList files = QDir(QDir::fromNativeSeparators(folder))
                                    .entryInfoList({QStringLiteral("*.xml.??????")},
                                                   QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QFileInfo& info : files) {
        if (leftover.match(info.fileName()).hasMatch() && info.lastModified().toUTC() < settled &&
            !QFile::remove(info.absoluteFilePath()))
            NELTA_LOG(NELTA_DBG_WARNING, "cannot remove the leftover of an interrupted save: %s",
                      qUtf8Printable(info.fileName()));
    }
}

QString DefaultFolder(const QString& configDir, const char* sub)
{
    return QDir::toNativeSeparators(QStringLiteral("%1/%2").arg(configDir, QLatin1String(sub)));
}

} // namespace

QString CPlayerConfig::XmlDir() const
{
    return QDir::toNativeSeparators(QStringLiteral("%1/data/config").arg(QDir::fromNativeSeparators(m_configDir)));
}

QString CPlayerConfig::SettingsFilePath() const
{
    return QDir::toNativeSeparators(QStringLiteral("%1/PlayerConfig.xml").arg(QDir::fromNativeSeparators(XmlDir())));
}

bool CPlayerConfig::IsPlainListName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")) || name.contains(QChar(0)))
        return false;
    return name.compare(QLatin1String("PlayerConfig"), Qt::CaseInsensitive) != 0;
}

QString CPlayerConfig::PlayListFilePath(const QString& listName) const
{
    if (!IsPlainListName(listName))
        return QString();
    return QDir::toNativeSeparators(QStringLiteral("%1/%2.xml").arg(QDir::fromNativeSeparators(XmlDir()), listName));
}

int CPlayerConfig::LoadXml()
{
    RemoveSaveLeftovers(XmlDir());
    CLxXmlNode doc;
    const CLxXmlNode* root = ReadXml(SettingsFilePath(), &doc, FileKind::Config);
    return root ? ReadSettings(root) : 0;
}

int CPlayerConfig::ReadSettingsText(const QByteArray& text)
{
    CLxXmlNode doc;
    const CLxXmlNode* root = doc.ParseXml(text.constData(), size_t(text.size()));
    return root ? ReadSettings(root) : 0;
}

int CPlayerConfig::ReadPlayListText(const QByteArray& text)
{
    CLxXmlNode doc;
    const CLxXmlNode* root = doc.ParseXml(text.constData(), size_t(text.size()));
    return root ? ReadPlayList(root) : 0;
}

int CPlayerConfig::ReadSettings(const CLxXmlNode* root)
{
    bool setting = false, play = false, urls = false;
    for (const CLxXmlNode* c = root->GetFirstChild(); c; c = root->GetNextChild(c)) {
        if (!setting && !strcmp(c->GetName(), "Setting")) {
            setting = true;
            const CLxXmlNode* common = c->FindChild("Common");
            if (!common)
                continue;
            QStringList seen;
            auto text = [&seen](const CLxXmlNode* n, const char* name, QString* field) {
                if (strcmp(n->GetName(), name) || seen.contains(QLatin1String(name)) || !HasText(n))
                    return;
                seen << QLatin1String(name);
                *field = Decode(n);
            };
            auto number = [&seen](const CLxXmlNode* n, const char* name, int* field) {
                int v = 0;
                if (strcmp(n->GetName(), name) || seen.contains(QLatin1String(name)) || !ScanInt(n, &v))
                    return;
                seen << QLatin1String(name);
                *field = v;
            };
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
            const QString null = QStringLiteral("(null)");
            if (m_capPicFolder.isEmpty() || m_capPicFolder == null)
                m_capPicFolder = DefaultFolder(m_configDir, "Screenshot/");
            if (m_cutRecordFolder.isEmpty() || m_cutRecordFolder == null)
                m_cutRecordFolder = DefaultFolder(m_configDir, "Cut/");
            if (m_backupFolder.isEmpty() || m_backupFolder == null)
                m_backupFolder = DefaultFolder(m_configDir, "Backup/");
        } else if (!play && !strcmp(c->GetName(), "Play")) {
            play = true;
            const CLxXmlNode* lists = c->FindChild("PlayFileLists");
            if (!lists)
                continue;
            bool named = false;
            m_playListNames.clear();
            for (const CLxXmlNode* n = lists->GetFirstChild(); n; n = lists->GetNextChild(n)) {
                if (!named && !strcmp(n->GetName(), "CurrentListName") && HasText(n)) {
                    named = true;
                    const QString name = Decode(n);
                    // the name becomes a file name: anything but a plain name is refused
                    if (IsPlainListName(name))
                        m_currentListName = name;
                    else
                        NELTA_LOG(NELTA_DBG_WARNING, "refused play list name %s", qUtf8Printable(name));
                } else if (!strcmp(n->GetName(), "ListItem") && HasText(n)) {
                    m_playListNames << Decode(n);
                }
            }
            if (m_currentListName.isEmpty())
                m_currentListName = QStringLiteral("Playlist");
            else
                LoadPlayList();
        } else if (!urls && !strcmp(c->GetName(), "UrlRecords")) {
            urls = true;
            for (const CLxXmlNode* n = c->GetFirstChild(); n; n = c->GetNextChild(n))
                if (!strcmp(n->GetName(), "Url") && HasText(n))
                    m_urlRecords << Decode(n);
        }
    }
    if (!(setting && play && urls)) {
        NELTA_LOG(NELTA_DBG_WARNING, "settings incomplete");
        return 0;
    }
    return 1;
}

int CPlayerConfig::LoadPlayList()
{
    const QString path = PlayListFilePath(m_currentListName);
    if (path.isEmpty()) {
        NELTA_LOG(NELTA_DBG_WARNING, "no file for list %s", qUtf8Printable(m_currentListName));
        return 0;
    }
    CLxXmlNode doc;
    const CLxXmlNode* root = ReadXml(path, &doc, FileKind::PlayList);
    return root ? ReadPlayList(root) : 0;
}

int CPlayerConfig::ReadPlayList(const CLxXmlNode* root)
{
    const CLxXmlNode* files = root->FindChild("PlayFiles");
    if (!files) {
        NELTA_LOG(NELTA_DBG_WARNING, "no PlayFiles element");
        return 0;
    }
    for (const CLxXmlNode* item = files->GetFirstChild(); item; item = files->GetNextChild(item)) {
        if (strcmp(item->GetName(), "FileItem"))
            continue;
        auto* file = new CLxFile();
        unsigned seen = 0;
        for (const CLxXmlNode* n = item->GetFirstChild(); n; n = item->GetNextChild(n)) {
            const char* name = n->GetName();
            const char* text = n->GetText();
            if (!(seen & 0x001) && !strcmp(name, "Uri") && HasText(n)) {
                char local[kMaxUrl + 1];
                ToLocal8Bit(Decode(n), local, sizeof local);
                file->SetUrl(local);
                seen |= 0x001;
            } else if (!(seen & 0x002) && !strcmp(name, "TimeS") && HasText(n)) {
                file->timeS.ParseISO8601(text);
                seen |= 0x002;
            } else if (!(seen & 0x004) && !strcmp(name, "TimeE") && HasText(n)) {
                file->timeE.ParseISO8601(text);
                seen |= 0x004;
            } else if (!(seen & 0x008) && !strcmp(name, "Length") && HasText(n)) {
                file->length = strtoull(text, nullptr, 0);
                seen |= 0x008;
            } else if (!(seen & 0x010) && !strcmp(name, "Width")) {
                short v = 0;
                if (sscanf(text, "%hd", &v) == 1) {
                    file->width = uint16_t(v);
                    seen |= 0x010;
                }
            } else if (!(seen & 0x020) && !strcmp(name, "Height")) {
                short v = 0;
                if (sscanf(text, "%hd", &v) == 1) {
                    file->height = uint16_t(v);
                    seen |= 0x020;
                }
            } else if (!(seen & 0x040) && !strcmp(name, "Codev")) {
                signed char v = 0;
                if (sscanf(text, "%hhd", &v) == 1) {
                    file->codev = uint8_t(v);
                    seen |= 0x040;
                }
            } else if (!(seen & 0x080) && !strcmp(name, "Codea")) {
                signed char v = 0;
                if (sscanf(text, "%hhd", &v) == 1) {
                    file->codea = uint8_t(v);
                    seen |= 0x080;
                }
            } else if (!(seen & 0x100) && !strcmp(name, "FrameRate")) {
                int v = 0;
                if (sscanf(text, "%d", &v) == 1) {
                    file->frameRate = v;
                    seen |= 0x100;
                }
            }
        }
        // A list never holds the same URL twice, whatever the file says.
        if (seen != 0x1ff || m_currentList.FindByUrl(file->url.GetBuffer()) || m_currentList.Append(file) != 0)
            delete file;
    }
    return 1;
}

QByteArray CPlayerConfig::PlayListText(const CLxPlayFileList* list, const QString& name)
{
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
    if (m_exitKeepPlaylistFiles) {
        Leaf(out, 3, "ListNum", listNames.size());
        for (const QString& n : listNames)
            Leaf(out, 3, "ListItem", Escape(n));
        Leaf(out, 3, "CurrentListName", Escape(m_currentListName));
    } else {
        Leaf(out, 3, "ListNum", 0);
    }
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

bool CPlayerConfig::Save()
{
    QStringList names;
    CPlayControler* controler = CPlayControler::GetInstance();
    {
        CLxList list;
        controler->GetListNames(&list);
        for (LXPOSITION pos = list.GetHeadPosition(); pos;)
            names << QString::fromLocal8Bit(static_cast<const char*>(list.GetNext(pos)));
    }
    QDir().mkpath(QDir::fromNativeSeparators(XmlDir()));
    const QString settings = QDir::fromNativeSeparators(SettingsFilePath());
    // The URL history may carry stream passwords: the file stays owner-only.
    if (!WriteFileAtomically(settings, SettingsText(names), true)) {
        NELTA_LOG(NELTA_DBG_ERROR, "cannot write %s", qUtf8Printable(settings));
        return false;
    }
    if (!m_exitKeepPlaylistFiles)
        return true;
    bool ok = true;
    for (const QString& name : names) {
        const QString path = PlayListFilePath(name);
        const CLxPlayFileList* list = controler->FindList(name.toLocal8Bit().constData());
        if (path.isEmpty() || !WriteFileAtomically(QDir::fromNativeSeparators(path), PlayListText(list, name), true)) {
            NELTA_LOG(NELTA_DBG_ERROR, "cannot write play list %s to %s", qUtf8Printable(name), qUtf8Printable(path));
            ok = false;
        }
    }
    return ok;
}
