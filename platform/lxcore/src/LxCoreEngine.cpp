/*
 * Sets up and tears down the engine as a whole. LxCoreInitialize reads an optional XML
 * configuration, collects its Disk entries as absolute folder paths and hands them to the file
 * store. LxCoreInvalidate closes every registered player.
 */
#include "LxCoreEngine.h"

#include "CLxXmlNode.h"
#include "LxCoreDefs.h"
#include "LxFSStore.h"
#include "LxPlayer.h"
#include "NeltaDebug.h"
#include "PlayerHandles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Files larger than this are refused with LXERR_OPEN before anything is read.
constexpr qint64 kMaxConfigBytes = 1 << 20;

// The disk folders of the configuration file; false when it is not the engine's XML.
bool ReadDiskFolders(const QByteArray& text, const QString& base, std::vector<std::string>* out)
{
    CLxXmlNode doc;
    const CLxXmlNode* root = doc.ParseXml(text.constData(), size_t(text.size()));
    // Text that does not parse, or a root element with any other name, makes the whole file count
    // as not the engine's.
    if (!root || strcmp(root->GetName(), "FESKConfig") != 0)
        return false;
    const CLxXmlNode* disks = root->FindChild("Disks");
    for (const CLxXmlNode* d = disks ? disks->GetFirstChild() : nullptr; d; d = disks->GetNextChild(d)) {
        if (strcmp(d->GetName(), "Disk") != 0)
            continue;
        // A Disk entry that is empty after entity decoding and trimming is skipped.
        const QString folder = QString::fromStdString(CLxXmlNode::DecodeEntities(d->GetText())).trimmed();
        if (folder.isEmpty())
            continue;
        // A relative folder is resolved against the configuration file's own folder, e.g. "rec" in
        // /etc/x/cfg.xml becomes /etc/x/rec.
        out->push_back(QFile::encodeName(QDir::cleanPath(QDir(base).absoluteFilePath(folder))).toStdString());
    }
    return true;
}
} // namespace

int LxCoreInitialize(const char* configFile)
{
    std::vector<std::string> folders;
    int r = LXERR_OK;
    QFile file(QFile::decodeName(configFile ? configFile : ""));
    if (configFile && *configFile && file.exists()) {
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxConfigBytes) {
            r = LXERR_OPEN;
        } else if (!ReadDiskFolders(file.readAll(), QFileInfo(file).absolutePath(), &folders)) {
            NELTA_LOG(NELTA_DBG_ERROR, "%s is not an engine configuration", configFile);
            folders.clear();
            r = LXERR_FORMAT;
        }
    }
    // The store is given the list in every case; it is empty when the file is missing, unreadable
    // or not the engine's.
    LxFSStore::Instance().SetExtraDiskFolders(folders);
    return r;
}

int LxCoreInvalidate()
{
    // Players are closed, not deleted, so their handles stay valid afterwards.
    for (LXHANDLE p : lxcore::AllPlayers())
        LxPlayerClose(p);
    return LXERR_OK;
}
