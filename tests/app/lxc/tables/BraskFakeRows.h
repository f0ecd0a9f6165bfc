/*
 * Fake engine records for the table tests, each built from fixed values so cell texts and bars can
 * be checked exactly. Every class derives from one of the IDalix interfaces, keeps its own info
 * object or struct, and returns it by reference from the overridden accessor. FakeChannel takes
 * its streams and releases each of them when it is destroyed; its destructor is protected, so
 * outside code cannot delete it directly.
 */
#pragma once

#include "LxBase.h"
#include "LxFSBase.h"
#include "LxSRecord.h"

#include <cstring>
#include <string>
#include <vector>

// Engine records with chosen values, for checking cell texts and bars exactly.

class FakeDisk : public IDalixDiskInfo
{
public:
    FakeDisk(unsigned id, const char* name, uint32_t used, uint32_t total, uint32_t state = 0x2)
        : IDalixDiskInfo(LXSR_OBJ_DISK, id)
    {
        m_info.SetShortName(name);
        // The full name is the short name under "/disks/", e.g. "d1" becomes "/disks/d1".
        m_info.SetName((std::string("/disks/") + name).c_str());
        m_info.SetSpaceUsed(used);
        m_info.SetSpaceTotal(total);
        m_info.SetState(state);
        m_info.SetType(3);
    }
    CLxFSDiskInfo& GetInfo() override { return m_info; }

private:
    CLxFSDiskInfo m_info;
};

class FakeStream : public IDalixStreamInfo
{
public:
    FakeStream(unsigned id, uint16_t state, uint32_t bitRate, unsigned objectId = LXSR_OBJ_STREAM)
        : IDalixStreamInfo(objectId, id)
    {
        // The struct is zeroed first, so every field not set below reads as 0.
        std::memset(&m_data, 0, sizeof(m_data));
        m_data.state = state;
        m_data.bitRate = bitRate;
        m_data.codev = 1;
        m_data.codea = 4;
        m_data.width = 1280;
        m_data.height = 720;
        m_data.frameRate = 25;
    }
    tag_STMDATA& GetData() override { return m_data; }

private:
    tag_STMDATA m_data;
};

class FakeChannel : public IDalixChanInfo
{
public:
    // streamNum may announce more streams than given.
    FakeChannel(unsigned id, std::vector<FakeStream*> streams, unsigned streamNum, unsigned objectId = LXSR_OBJ_CHANNEL)
        : IDalixChanInfo(objectId, id), m_streams(std::move(streams)), m_streamNum(streamNum)
    {
    }
    const char* GetCUID() const override { return "cam-01"; }
    const char* GetName() const override { return "Gate"; }
    unsigned GetStreamNum() const override { return m_streamNum; }
    IDalixStreamInfo* GetStreamInfo(unsigned index) override
    {
        // An index past the streams given returns null even when GetStreamNum announces more.
        return index < m_streams.size() ? m_streams[index] : nullptr;
    }

protected:
    ~FakeChannel() override
    {
        for (FakeStream* stream : m_streams)
            stream->Release();
    }

private:
    std::vector<FakeStream*> m_streams;
    unsigned m_streamNum;
};

class FakeBlock : public IDalixBlockInfo
{
public:
    FakeBlock(uint32_t index, uint32_t state, int used) : IDalixBlockInfo(LXSR_OBJ_BLOCK, index)
    {
        m_info.SetIDB(index);
        m_info.SetIDD(0);
        m_info.SetIDS(1);
        m_info.SetState(state);
        m_info.SetClusterUsed(used);
        m_info.SetCUID("cam-02");
        m_info.SetMediaType(1);
        m_info.SetRecType(1);
        m_info.SetTimeS(CLxTime(2026, 3, 1, 10, 0, 0));
        m_info.SetTimeE(CLxTime(2026, 3, 1, 11, 0, 0));
        m_info.SetUsedTime(3600);
        m_info.SetFileNum(4);
        m_info.SetFrameNum(90000);
    }
    CLxFSBlockInfo& GetInfo() override { return m_info; }

private:
    CLxFSBlockInfo m_info;
};

class FakeFile : public IDalixFileInfoAV
{
public:
    FakeFile(unsigned id, uint32_t size, uint16_t recordType) : IDalixFileInfoAV(LXSR_OBJ_FILE, id)
    {
        // Zeroing first leaves unset fields at 0 and cuid zero-filled before strcpy writes
        // "cam-03" into it.
        std::memset(&m_info, 0, sizeof(m_info));
        m_info.size = size;
        m_info.recordType = recordType;
        m_info.videoCodec = 2;
        m_info.audioCodec = 5;
        m_info.width = 704;
        m_info.height = 576;
        // Start and end are five minutes apart; the start adds 250 ms, the end none.
        m_info.timeS = CLxTime(2026, 3, 1, 10, 0, 0).GetPackedTime();
        m_info.timeE = CLxTime(2026, 3, 1, 10, 5, 0).GetPackedTime();
        m_info.msS = 250;
        m_info.msE = 0;
        std::strcpy(m_info.cuid, "cam-03");
    }
    tag_LXFILEAVINFO& GetInfo() override { return m_info; }
    const char* GetFileName() const override { return "0_1_0_2_0_1.orv"; }
    const char* GetURI() const override { return "lxfs://local/disk=d&path=/d&filename=0_1_0_2_0_1"; }

private:
    tag_LXFILEAVINFO m_info;
};
