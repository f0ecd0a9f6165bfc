/*
 * Builds the path an export writes to: the target URL gives the folder and extension, the
 * descriptor gives a source name, and the range's two times finish it. The source and extension
 * pass through SafeName; the folder is used as given.
 */
#include "LxFSBase.h"

#include "CLxString.h"
#include "CLxUrl.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Keeps a name inside its folder and valid on every file system the files may be copied to.
std::string SafeName(const std::string& in)
{
    std::string out;
    for (char c : in) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Control characters, separators and wildcards become '_': '../x' gives '.._x', and the
        // stripping below leaves '_x'.
        out.push_back(u < 0x20 || std::strchr("/\\:*?\"<>|", c) ? '_' : c);
    }
    while (!out.empty() && (out.back() == '.' || out.back() == ' '))
        out.pop_back();
    while (!out.empty() && (out.front() == '.' || out.front() == ' '))
        out.erase(out.begin());
    return out;
}

std::string StripExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    // A dot at the start is no extension: '.hidden' stays whole, 'cam1.mp4' gives 'cam1'.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string BaseName(const std::string& path)
{
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string TimeText(const CLxTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%04d%02d%02d%02d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
                  t.GetMinute(), t.GetSecond());
    return buf;
}

std::string SourceName(const CLxFileDesc& desc)
{
    CLxUrl url(desc.GetURI());
    const char* file = url.IsValid() ? url.GetParam("filename") : nullptr;
    // Disk records count channel and stream from 1: CUID 'A', channel 0, stream 1 gives
    // 'A_ch1_s2'.
    if (url.IsValid() && url.GetParam("disk")) {
        std::string cuid = *desc.GetCUID() ? desc.GetCUID() : "disk";
        return cuid + "_ch" + std::to_string(desc.GetChannel() + 1) + "_s" + std::to_string(desc.GetStreamType() + 1);
    }
    // Otherwise the descriptor's file name, the URI's filename parameter, then the CUID, whichever
    // first is not empty.
    if (*desc.GetFileName())
        return StripExtension(BaseName(desc.GetFileName()));
    if (file)
        return StripExtension(BaseName(file));
    if (*desc.GetCUID())
        return desc.GetCUID();
    return "record";
}

} // namespace

int LxFSFileNameBuildFile(const CLxFileDesc* desc, const char* target, const CLxTime& start, const CLxTime& end,
                          CLxString* name)
{
    if (!desc || !target || !name)
        return -1;
    CLxUrl url(target);
    const char* folder = url.IsValid() ? url.GetParam("pathname") : nullptr;
    if (!folder || !*folder)
        return -1;
    std::string format = url.GetParam("format") ? url.GetParam("format") : "";
    format = SafeName(format);
    // A format that SafeName empties, such as '..', falls back to 'orv' too.
    if (format.empty())
        format = "orv";
    std::string source = SafeName(SourceName(*desc));
    if (source.empty())
        source = "record";
    std::string path = folder;
    // folder is not empty here, so path has a last character.
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    path += source + "_" + TimeText(start) + "_" + TimeText(end) + "." + format;
    return name->Copy(path.c_str());
}
