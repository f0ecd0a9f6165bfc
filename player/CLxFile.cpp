/*
 * Turns an engine URL into a play-list entry's name, path, format, kind and flags, and copies an
 * entry to and from engine file descriptors. SetUrl tests for three URL shapes by substring, in
 * this order: a disk record, a live stream, a local recording. Any other URL keeps only the URL
 * itself. When the URL changes through SetUrl or CopyFrom while the entry sits in a list, the
 * owning list gets the old and new URL so its per-URL count stays right. The destructor unlinks
 * the entry from that list.
 */
#include "CLxFile.h"

#include "CLxFileDesc.h"
#include "LxCoreDefs.h"
#include "CLxPlayFileList.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace
{

constexpr int kMaxPath = 255;
constexpr int kMaxDiskName = 255;
constexpr int kMaxFormat = 15;

bool Contains(const QByteArray& text, const char* token)
{
    return text.contains(token);
}

// The value of key up to the next "&" (or the end); empty when the key is absent.
QByteArray ParamValue(const QByteArray& text, const char* key)
{
    // With key "disk=" in "a&disk=d1&path=x" the result is "d1"; the first occurrence of the key
    // wins, wherever it stands.
    const int at = text.indexOf(key);
    if (at < 0)
        return QByteArray();
    const int from = at + int(strlen(key));
    const int end = text.indexOf('&', from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

} // namespace

CLxFile::~CLxFile()
{
    // Deleting an entry that is still in a list unlinks it first, so the list never keeps a link
    // to freed memory.
    if (owner)
        owner->Remove(this);
}

void CLxFile::SetUrl(const char* text)
{
    // The old URL is saved before the overwrite because the owner's count is moved from it to the
    // new URL at the end.
    const QByteArray old(url.GetBuffer());
    const QByteArray u(text ? text : "");
    url.Copy(u.constData());
    // Name and path are cleared for every URL, but kind, flags, channel and stream keep their
    // earlier values unless a branch below sets them.
    name.Empty();
    path.Empty();

    if (Contains(u, "lxfs") && Contains(u, "local") && Contains(u, "disk=") && Contains(u, "filename=")) {
        // The disk name ends at the next parameter, wherever "path=" stands.
        const QByteArray disk = Contains(u, "path=") ? ParamValue(u, "disk=").left(kMaxDiskName) : QByteArray();
        int n[6] = {};
        const QByteArray file = u.mid(u.indexOf("filename=") + 9);
        // "filename=1_2_3_4_5_6" gives channel 4 and stream 5; with fewer than six numbers, both
        // keep their old values.
        if (sscanf(file.constData(), "%d_%d_%d_%d_%d_%d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) == 6) {
            channel = uint32_t(n[3]);
            stream = uint32_t(n[4]);
        }
        CLxString composed;
        // The ids in the name are one-based: channel 4 and stream 5 become idc=5&ids=6.
        composed.Append("lxfs://disk=%s&idc=%d&ids=%d", disk.constData(), int(channel + 1), int(stream + 1));
        name = composed;
        path.Copy(u.constData());
        format.Copy("lxfs");
        kind = kLxFileDisk;
        flags |= kLxFileFlagDisk;
    } else if ((Contains(u, "vorn") || Contains(u, "rtsp")) && Contains(u, "mode=real") && Contains(u, "idc=") &&
               Contains(u, "ids=")) {
        name.Copy(u.constData());
        format.Copy("vorn");
        kind = kLxFileLive;
    } else if (Contains(u, "local") && Contains(u, "type=rec") && Contains(u, "filename=")) {
        const QByteArray p = u.mid(u.indexOf("filename=") + 9);
        // Only a filename holding the platform separator is taken; the name is the text after the
        // last separator.
        const int sep = p.lastIndexOf(QDir::separator().toLatin1());
        if (sep >= 0) {
            path.Copy(p.left(kMaxPath).constData());
            name.Copy(p.mid(sep + 1).constData());
            const int f = u.indexOf("format=");
            const int amp = f < 0 ? -1 : u.indexOf('&', f);
            // Kind and format are set only when "format=" is followed by an '&'; "format=AVI&"
            // gives "avi".
            if (amp >= 0) {
                format.Copy(u.mid(f + 7, amp - f - 7).left(kMaxFormat).toLower().constData());
                kind = kLxFileLocal;
                flags |= kLxFileFlagLocal;
            }
        }
    }
    if (owner)
        owner->Rekey(old, u);
}

int CLxFile::SetFromFileDesc(const CLxFileDesc* desc)
{
    if (!desc)
        return LXERR_ARG;
    SetUrl(desc->GetURI());
    length = desc->GetLength();
    // A local file the engine could not read (cut, damaged) still has its size on disk.
    if (length == 0 && kind == kLxFileLocal)
        length = uint64_t(qMax<qint64>(0, QFileInfo(QString::fromLocal8Bit(path.GetBuffer())).size()));
    timeS = desc->GetTimeS();
    timeE = desc->GetTimeE();
    width = desc->GetWidth();
    height = desc->GetHeight();
    codev = desc->GetVideoCodec();
    codea = desc->GetAudioCodec();
    descWord = desc->GetDescWord();
    frameRate = desc->GetFrameRate();
    return 0;
}

int CLxFile::ToFileDesc(CLxFileDesc** desc) const
{
    if (!desc || !*desc)
        return LXERR_FAIL;
    CLxFileDesc* d = *desc;
    // Only the URL, times, length and description word go back; size, codecs and frame rate are
    // not written.
    d->SetURI(url.GetBuffer());
    d->SetTimeS(timeS);
    d->SetTimeE(timeE);
    d->SetLength(length);
    d->SetDescWord(descWord);
    return 0;
}

void CLxFile::CopyFrom(const CLxFile& other)
{
    if (&other == this)
        return;
    const QByteArray old(url.GetBuffer());
    url = other.url;
    name = other.name;
    path = other.path;
    format = other.format;
    timeS = other.timeS;
    timeE = other.timeE;
    width = other.width;
    height = other.height;
    codev = other.codev;
    codea = other.codea;
    frameRate = other.frameRate;
    length = other.length;
    stream = other.stream;
    channel = other.channel;
    descWord = other.descWord;
    kind = other.kind;
    flags = other.flags;
    // Owner, prev and next are not copied, so this entry stays in its own list, and that list is
    // rekeyed to the new URL.
    if (owner)
        owner->Rekey(old, QByteArray(url.GetBuffer()));
}
