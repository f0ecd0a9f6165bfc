/*
 * Maps an engine URI to an EngineSource by its scheme: text with no scheme is a local path, stream
 * schemes pass through marked as network, filer and lxfs are parsed as URLs and may carry a
 * from/len range, file has its prefix cut, and every other scheme is refused.
 */
#include "EngineSource.h"

#include "CLxTime.h"
#include "CLxUrl.h"
#include "LxCoreDefs.h"
#include "LxFSStore.h"
#include "PathText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace lxcore
{

namespace
{

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return s;
}

// The scheme of a URL, "" when the text has none.
std::string SchemeOf(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() &&
           (isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    // At least two characters are required, so a drive letter such as "C:\clips\a.mp4" (one
    // character before the colon) comes back with no scheme and is taken as a plain path.
    if (i < 2 || i >= text.size() || text[i] != ':')
        return "";
    return Lower(text.substr(0, i));
}

void ReadRange(const CLxUrl& url, EngineSource* out)
{
    const char* from = url.GetParam("from");
    const char* len = url.GetParam("len");
    if (!from || !len)
        return;
    CLxTime t;
    char* end = nullptr;
    long long seconds = strtoll(len, &end, 10);
    // Both parameters must parse completely, with len a whole non-negative count of seconds;
    // otherwise the range stays 0. For example len=30 gives lenMs 30000.
    if (t.ParseISO8601(from) && end && !*end && seconds >= 0) {
        out->fromMs = t.ToEpochMS();
        out->lenMs = seconds * 1000;
    }
}

// The URI without its download range, for the recorder-disk lookup.
std::string WithoutRange(const std::string& uri)
{
    // Cuts from the last "&from=" only if a "&len=" follows it, so "...disk=1&from=T&len=30"
    // becomes "...disk=1"; a from with no len after it is left in place.
    size_t at = uri.rfind("&from=");
    if (at == std::string::npos || uri.find("&len=", at) == std::string::npos)
        return uri;
    return uri.substr(0, at);
}

} // namespace

bool IsStreamScheme(const std::string& scheme)
{
    static const char* const kSchemes[] = {"rtsp", "rtsps", "http", "https"};
    for (const char* s : kSchemes)
        if (scheme == s)
            return true;
    return false;
}

int ResolveEngineSource(const std::string& uri, EngineSource* out)
{
    *out = EngineSource();
    if (uri.empty())
        return LXERR_ARG;
    const std::string scheme = SchemeOf(uri);
    if (scheme.empty()) {
        out->source = uri;
        return LXERR_OK;
    }
    if (IsStreamScheme(scheme)) {
        out->source = uri;
        out->network = true;
        return LXERR_OK;
    }
    if (scheme == "filer") {
        CLxUrl url;
        if (!url.Parse(uri.c_str()))
            return LXERR_ARG;
        const char* type = url.GetParam("type");
        const char* name = url.GetParam("filename");
        if (!type || std::string(type) != "rec" || !name || !*name)
            return LXERR_ARG;
        out->source = NativePath(name);
        ReadRange(url, out);
        return LXERR_OK;
    }
    if (scheme == "lxfs") {
        CLxUrl url;
        // A URI the URL parser rejects still goes to the disk lookup; it just gets no range.
        if (url.Parse(uri.c_str()))
            ReadRange(url, out);
        std::string path;
        LxFSFound found;
        if (LxFSStore::Instance().ResolveRecordUri(WithoutRange(uri), &path, &found) != 0 || path.empty())
            return LXERR_OPEN;
        out->source = path;
        return LXERR_OK;
    }
    if (scheme == "file") {
        std::string path = uri.substr(5);
        if (path.rfind("//", 0) == 0)
            path = path.substr(2);
        if (path.empty())
            return LXERR_ARG;
        out->source = path;
        return LXERR_OK;
    }
    return LXERR_DENIED;
}

} // namespace lxcore
