/*
 * Wraps the engine's disk and media searches behind a single instance that is built on first use
 * and never freed.
 */
#include "DiskManager.h"

#include "LxCore.h"

CDiskManager* CDiskManager::GetInstance()
{
    static CDiskManager* instance = new CDiskManager();
    return instance;
}

int CDiskManager::DiskSearch(const char* root, CLxList* out)
{
    void* handle = nullptr;
    int r = LxDiskSearchCreate(&handle, root, out);
    if (r != 0)
        return r;
    r = LxDiskSearch(handle, out);
    // The search handle is deleted whether or not the search succeeded.
    LxDiskSearchDelete(handle);
    return r;
}

int CDiskManager::DamagedDiskSearch(const char* root, CLxList* out)
{
    return LxDiskSearchDamaged(root, out);
}

int CDiskManager::MediaSearch(const char* disk, ILxFSSearchParam* param, CLxFileDescList* out, unsigned flag)
{
    return LxMediaSearch(disk, param, out, flag, 0, 0);
}
