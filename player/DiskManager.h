#pragma once

#include "CLxList.h"
#include "CLxObject.h"

class CLxFileDescList;
class ILxFSSearchParam;

// The engine's search of recorder disks and of the recordings on one disk. GUI thread.
class CDiskManager : public CLxObject
{
public:
    static CDiskManager* GetInstance();

    // Fills out with one disk name (char*) per recorder disk under root; the engine's code, 0 success.
    int DiskSearch(const char* root, CLxList* out);
    // Fills out with the root folder (char*) of each recorder disk under root whose index cannot be read.
    int DamagedDiskSearch(const char* root, CLxList* out);
    // Fills out with the recordings of disk matching param; the engine's code, 0 success.
    int MediaSearch(const char* disk, ILxFSSearchParam* param, CLxFileDescList* out, unsigned flag);

private:
    CDiskManager() : m_list(10) {}
    CLxList m_list;
};
