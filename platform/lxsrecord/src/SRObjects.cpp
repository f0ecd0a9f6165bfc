/*
 * Implements the recorder's object factory and channel records. IDalixDiskFormat::CreateObject
 * returns a disk-format object that only stores an access value. Each channel record creates its
 * two stream records, ids 1 and 2, with itself and releases both when destroyed.
 */
#include "SRObjects.h"

#include <cstddef>

// These checks fix the byte offsets of tag_STMDATA members, so any change to member order, size or
// packing fails the build.
static_assert(offsetof(IDalixStreamInfo::tag_STMDATA, codev) == 2, "layout");
static_assert(offsetof(IDalixStreamInfo::tag_STMDATA, codea) == 3, "layout");
static_assert(offsetof(IDalixStreamInfo::tag_STMDATA, width) == 4, "layout");
static_assert(offsetof(IDalixStreamInfo::tag_STMDATA, height) == 6, "layout");
static_assert(offsetof(IDalixStreamInfo::tag_STMDATA, frameRate) == 10, "layout");
static_assert(offsetof(IDalixStreamInfo::tag_STMDATA, bitRate) == 12, "layout");

namespace
{

class DalixDiskFormat final : public IDalixDiskFormat
{
public:
    // Disk-format objects all carry id 0.
    DalixDiskFormat() : IDalixDiskFormat(LXSR_OBJ_DISKFORMAT, 0) {}
    void SetAccess(int access) override { m_access = access; }
    int GetAccess() const override { return m_access; }

private:
    int m_access = 0;
};

} // namespace

IDalixDiskFormat* IDalixDiskFormat::CreateObject()
{
    return new DalixDiskFormat();
}

DalixChanInfo::DalixChanInfo(unsigned id, std::string cuid, std::string name)
    : IDalixChanInfo(LXSR_OBJ_CHANNEL, id), m_cuid(std::move(cuid)),
      m_name(std::move(name)), m_streams{new DalixStreamInfo(1), new DalixStreamInfo(2)}
{
}

DalixChanInfo::~DalixChanInfo()
{
    for (DalixStreamInfo* s : m_streams)
        s->Release();
}

IDalixStreamInfo* DalixChanInfo::GetStreamInfo(unsigned index)
{
    // Only indexes 0 and 1 exist; any other index gives nullptr.
    return index < 2 ? m_streams[index] : nullptr;
}
