/*
 * Declares the concrete records behind the recorder's interfaces. Each one passes its object-type
 * constant and id to its interface base. It exposes its payload by reference, so callers fill or
 * read it in place. Text members are held as std::string and handed out as c_str() pointers, which
 * stay valid while the record lives and the string is unchanged.
 */
#pragma once

#include "LxFSBase.h"
#include "LxSRecord.h"

#include <string>

// The engine's records: owned copies, safe to hand to any thread.

class DalixDiskInfo final : public IDalixDiskInfo
{
public:
    explicit DalixDiskInfo(unsigned id) : IDalixDiskInfo(LXSR_OBJ_DISK, id) {}
    CLxFSDiskInfo& GetInfo() override { return m_info; }

private:
    CLxFSDiskInfo m_info;
};

class DalixStreamInfo final : public IDalixStreamInfo
{
public:
    explicit DalixStreamInfo(unsigned id) : IDalixStreamInfo(LXSR_OBJ_STREAM, id) {}
    tag_STMDATA& GetData() override { return m_data; }

private:
    // The stream data starts zeroed until a recorder fills it.
    tag_STMDATA m_data{};
};

class DalixChanInfo final : public IDalixChanInfo
{
public:
    DalixChanInfo(unsigned id, std::string cuid, std::string name);
    const char* GetCUID() const override { return m_cuid.c_str(); }
    const char* GetName() const override { return m_name.c_str(); }
    // This is always 2, matching m_streams and the range GetStreamInfo accepts.
    unsigned GetStreamNum() const override { return 2; }
    IDalixStreamInfo* GetStreamInfo(unsigned index) override;

private:
    // Because the destructor is private, a channel cannot live on the stack or be deleted from
    // outside, and its two streams are released here.
    ~DalixChanInfo() override;
    std::string m_cuid;
    std::string m_name;
    DalixStreamInfo* m_streams[2];
};

class DalixBlockInfo final : public IDalixBlockInfo
{
public:
    explicit DalixBlockInfo(unsigned id) : IDalixBlockInfo(LXSR_OBJ_BLOCK, id) {}
    CLxFSBlockInfo& GetInfo() override { return m_info; }

private:
    CLxFSBlockInfo m_info;
};

class DalixFileInfoAV final : public IDalixFileInfoAV
{
public:
    // The AV info is copied into the record, while the strings are moved in.
    DalixFileInfoAV(unsigned id, const tag_LXFILEAVINFO& info, std::string fileName, std::string uri)
        : IDalixFileInfoAV(LXSR_OBJ_FILE, id), m_info(info), m_fileName(std::move(fileName)), m_uri(std::move(uri))
    {
    }
    tag_LXFILEAVINFO& GetInfo() override { return m_info; }
    const char* GetFileName() const override { return m_fileName.c_str(); }
    const char* GetURI() const override { return m_uri.c_str(); }

private:
    tag_LXFILEAVINFO m_info;
    std::string m_fileName;
    std::string m_uri;
};
