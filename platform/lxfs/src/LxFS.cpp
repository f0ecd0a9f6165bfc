/*
 * Hands the consoles a reference-counted object whose setup calls check their arguments and
 * forward to the process-wide LxFSStore. Every object handed out drives that same store, so setup
 * done through one is seen through all.
 */
#include "LxFS.h"

#include "NeltaDebug.h"

#include <atomic>

namespace
{

class FileSystem final : public ILxFileSystem
{
public:
    // Each object starts with one reference, and the Release that brings it to 0 deletes it. The
    // destructor is private so that nothing else can.
    int Release() override
    {
        const int left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    int SetupFirst(int clustersPerBlock) override
    {
        // The accepted range, 1 to 0xffff, is the one index.bin allows for clusters per block.
        if (clustersPerBlock < 1 || clustersPerBlock > 0xffff)
            return LXFS_EARG;
        LxFSStore::Instance().SetClustersPerBlock(static_cast<uint32_t>(clustersPerBlock));
        return LXFS_OK;
    }
    int SetupSecond(int options) override { return options == 0 ? LXFS_OK : LXFS_EARG; }
    int SetDiskFullPolicy(bool* overwrite) override
    {
        if (!overwrite)
            return LXFS_EARG;
        LxFSStore::Instance().SetOverwriteWhenFull(*overwrite);
        return LXFS_OK;
    }
    int Start() override { return LxFSStore::Instance().Start(); }
    int Stop() override { return LxFSStore::Instance().Stop(); }

private:
    ~FileSystem() override = default;
    std::atomic<int> m_refs{1};
};

} // namespace

int LxFSGetFileSystem(ILxFileSystem** fs)
{
    if (!fs)
        return LXFS_EARG;
    *fs = nullptr;
    if (!LxFSStore::Instance().HasFileSystem()) {
        NELTA_LOG(NELTA_DBG_ERROR, "no engine settings and no recorder disk");
        return LXFS_ENOTFOUND;
    }
    *fs = new FileSystem();
    return LXFS_OK;
}
