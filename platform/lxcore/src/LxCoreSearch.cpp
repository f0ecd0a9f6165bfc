/*
 * Serves the engine's search calls from the file store. Media searches either fill a list for one
 * named disk in a single call, or gather every match behind a handle that LxMediaSearchNext pages
 * through. Disk searches list the roots of formatted disks, and LxDiskSearchDamaged lists disks
 * that have an error but are not formatted. Each handle is a heap object that starts with a magic
 * number for its kind, so a handle of the other kind is refused. A URL matches a root only when
 * its scheme and head agree and it has no parameters.
 */
#include "LxCoreSearch.h"

#include "CLxList.h"
#include "CLxUrl.h"
#include "LxFS.h"
#include "LxFSBase.h"
#include "NeltaDebug.h"

#include <cstring>
#include <vector>

namespace
{

constexpr const char* kMediaRoot = "lxfs://localhost/media";
constexpr const char* kDiskRoot = "lxfs://local/";
// The two magic values differ, so a media handle passed to a disk call fails the check, and a disk
// handle passed to a media call fails it too.
constexpr uint32_t kSearchMagic = 0x4c78534d;
constexpr uint32_t kDiskMagic = 0x4c785344;

struct MediaSearch {
    uint32_t magic = kSearchMagic;
    std::vector<LxFSFound> found;
    size_t next = 0;
};

struct DiskSearch {
    uint32_t magic = kDiskMagic;
    std::vector<std::string> names;
};

// The path is not compared. A null URL, one that fails to parse, or one with any parameter does
// not match.
bool SameRoot(const char* url, const char* root)
{
    if (!url)
        return false;
    CLxUrl a, b;
    return a.Parse(url) && b.Parse(root) && !strcmp(a.GetScheme(), b.GetScheme()) &&
           !strcmp(a.GetHead(), b.GetHead()) && a.GetParamCount() == 0;
}

// The list owns the descriptor only when Add returns 0; otherwise it is deleted here.
int Append(const LxFSFound& f, CLxFileDescList* list)
{
    auto* d = new CLxFileDesc();
    LxFSFoundToFileDesc(f, d);
    if (list->Add(d) != 0) {
        delete d;
        return LXSEARCH_EFAIL;
    }
    return LXSEARCH_OK;
}

} // namespace

int LxMediaSearchCreate(void** handle, const char* url, ILxFSSearchParam* param, unsigned flag, unsigned reserved)
{
    if (!handle)
        return LXSEARCH_EARG;
    *handle = nullptr;
    if (!param)
        return LXSEARCH_EARG;
    if (!SameRoot(url, kMediaRoot)) {
        NELTA_LOG(NELTA_DBG_ERROR, "unknown search root");
        return LXSEARCH_ENOTFOUND;
    }
    auto* s = new MediaSearch();
    // Every match is gathered at once, so Next only pages through a fixed list.
    const int r = LxFSStore::Instance().Search(LxFSQueryFromParam(*param), std::string(), &s->found);
    if (r != LXFS_OK) {
        delete s;
        return LXSEARCH_EFAIL;
    }
    *handle = s;
    return LXSEARCH_OK;
}

int LxMediaSearchNext(void* handle, CLxFileDescList* list, int count)
{
    auto* s = static_cast<MediaSearch*>(handle);
    if (!s || s->magic != kSearchMagic || !list || count <= 0)
        return LXSEARCH_EARG;
    // Once every match has been handed out, END is returned rather than OK with nothing added.
    if (s->next >= s->found.size())
        return LXSEARCH_END;
    // Hands out at most count descriptors: 25 matches with count 10 give 10, 10 and 5, then END. A
    // failed Append returns before next is advanced, so a retry starts at that match. Descriptors
    // added earlier in the call stay in the list.
    for (int i = 0; i < count && s->next < s->found.size(); ++i, ++s->next)
        if (Append(s->found[s->next], list) != LXSEARCH_OK)
            return LXSEARCH_EFAIL;
    return LXSEARCH_OK;
}

int LxMediaSearchDelete(void* handle)
{
    auto* s = static_cast<MediaSearch*>(handle);
    if (!s || s->magic != kSearchMagic)
        return LXSEARCH_EARG;
    s->magic = 0;
    delete s;
    return LXSEARCH_OK;
}

int LxMediaSearch(const char* disk, ILxFSSearchParam* param, CLxFileDescList* list, unsigned flag, unsigned reserved1,
                  unsigned reserved2)
{
    if (!disk || !*disk || !param || !list)
        return LXSEARCH_EARG;
    std::vector<LxFSFound> found;
    const int r = LxFSStore::Instance().Search(LxFSQueryFromParam(*param), disk, &found);
    // An unknown disk name is reported apart from other store failures.
    if (r == LXFS_ENOTFOUND) {
        NELTA_LOG(NELTA_DBG_ERROR, "no recorder disk named %s", disk);
        return LXSEARCH_ENOTFOUND;
    }
    if (r != LXFS_OK)
        return LXSEARCH_EFAIL;
    for (const LxFSFound& f : found)
        if (Append(f, list) != LXSEARCH_OK)
            return LXSEARCH_EFAIL;
    // END tells the caller that nothing matched, so it can tell an empty result from a filled one.
    return found.empty() ? LXSEARCH_END : LXSEARCH_OK;
}

int LxDiskSearchCreate(void** handle, const char* url, CLxList* list)
{
    if (!handle)
        return LXSEARCH_EARG;
    *handle = nullptr;
    if (!SameRoot(url, kDiskRoot)) {
        NELTA_LOG(NELTA_DBG_ERROR, "unknown search root");
        return LXSEARCH_ENOTFOUND;
    }
    auto* s = new DiskSearch();
    // The names are taken when the handle is made, and only disks flagged formatted are included;
    // later disk changes do not reach this handle.
    for (const LxFSDiskState& d : LxFSStore::Instance().Disks())
        if (d.state & LXFS_DISK_FORMATTED)
            s->names.push_back(d.root);
    *handle = s;
    return LXSEARCH_OK;
}

int LxDiskSearch(void* handle, CLxList* list)
{
    auto* s = static_cast<DiskSearch*>(handle);
    if (!s || s->magic != kDiskMagic || !list)
        return LXSEARCH_EARG;
    // Each call appends every name again. A failed copy stops the call, and the names before it
    // stay in the list.
    for (const std::string& n : s->names)
        if (list->AddTailCopy(n.c_str()) != 0)
            return LXSEARCH_EFAIL;
    return LXSEARCH_OK;
}

int LxDiskSearchDelete(void* handle)
{
    auto* s = static_cast<DiskSearch*>(handle);
    if (!s || s->magic != kDiskMagic)
        return LXSEARCH_EARG;
    s->magic = 0;
    delete s;
    return LXSEARCH_OK;
}

int LxDiskSearchDamaged(const char* url, CLxList* list)
{
    if (!list)
        return LXSEARCH_EARG;
    if (!SameRoot(url, kDiskRoot))
        return LXSEARCH_ENOTFOUND;
    // Requiring an error without the formatted flag keeps this list apart from the one
    // LxDiskSearchCreate collects.
    for (const LxFSDiskState& d : LxFSStore::Instance().Disks())
        if ((d.state & LXFS_DISK_ERROR) && !(d.state & LXFS_DISK_FORMATTED) && list->AddTailCopy(d.root.c_str()) != 0)
            return LXSEARCH_EFAIL;
    return LXSEARCH_OK;
}
