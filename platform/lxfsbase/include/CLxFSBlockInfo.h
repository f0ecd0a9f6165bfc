#pragma once

#include "CLxObject.h"
#include "CLxTime.h"

#include <cstdint>
#include <string>

// A block of a recorder disk: where it is, what it holds and how full it is.
class CLxFSBlockInfo : public CLxObject
{
public:
    static constexpr uint32_t StateActive = 0x10;
    static constexpr int ClustersPerBlock = 256;

    CLxFSBlockInfo() = default;

    // Block and disk index from 0; stream 0 main, 1 sub, 2 third.
    uint32_t GetIDB() const { return m_idb; }
    void SetIDB(uint32_t idb) { m_idb = idb; }
    uint32_t GetIDD() const { return m_idd; }
    void SetIDD(uint32_t idd) { m_idd = idd; }
    uint8_t GetIDS() const { return m_ids; }
    void SetIDS(uint8_t ids) { m_ids = ids; }
    // Bit 0x10: the block is being written.
    uint32_t GetState() const { return m_state; }
    void SetState(uint32_t state) { m_state = state; }
    // Clusters in use out of 256.
    int GetClusterUsed() const { return m_clusterUsed; }
    void SetClusterUsed(int used) { m_clusterUsed = used; }
    const char* GetCUID() const { return m_cuid.c_str(); }
    void SetCUID(const char* cuid) { m_cuid = cuid ? cuid : ""; }
    uint32_t GetMediaType() const { return m_mediaType; }
    void SetMediaType(uint32_t type) { m_mediaType = type; }
    // 1 schedule recording.
    uint16_t GetRecType() const { return m_recType; }
    void SetRecType(uint16_t type) { m_recType = type; }
    // Fill time; 0, -1 for null.
    int GetTimeS(CLxTime* time) const;
    int GetTimeE(CLxTime* time) const;
    int GetTimeS(CLxTime& time) const { return GetTimeS(&time); }
    int GetTimeE(CLxTime& time) const { return GetTimeE(&time); }
    void SetTimeS(const CLxTime& time) { m_timeS = time; }
    void SetTimeE(const CLxTime& time) { m_timeE = time; }
    // Seconds of recording held.
    uint32_t GetUsedTime() const { return m_usedTime; }
    void SetUsedTime(uint32_t seconds) { m_usedTime = seconds; }
    int GetFileNum() const { return m_fileNum; }
    void SetFileNum(int count) { m_fileNum = count; }
    uint32_t GetFrameNum() const { return m_frameNum; }
    void SetFrameNum(uint32_t count) { m_frameNum = count; }

private:
    uint32_t m_idb = 0;
    uint32_t m_idd = 0;
    uint8_t m_ids = 0;
    uint32_t m_state = 0;
    int m_clusterUsed = 0;
    std::string m_cuid;
    uint32_t m_mediaType = 0;
    uint16_t m_recType = 0;
    CLxTime m_timeS;
    CLxTime m_timeE;
    uint32_t m_usedTime = 0;
    int m_fileNum = 0;
    uint32_t m_frameNum = 0;
};
