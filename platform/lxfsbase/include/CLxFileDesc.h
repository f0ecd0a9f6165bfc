#pragma once

#include "CLxObject.h"
#include "CLxTime.h"
#include "tag_LXFILEAVINFO.h"

#include <cstdint>
#include <string>

class CLxFileDescList;

// A recorded file: where it is (URI), its names, source and time range, size and media format.
// Texts are copied in; getters never return null ("" when unset).
class CLxFileDesc : public CLxObject
{
public:
    CLxFileDesc() = default;
    explicit CLxFileDesc(const char* uri);
    // Copies every field; the copy belongs to no list.
    CLxFileDesc(const CLxFileDesc& other);
    CLxFileDesc& operator=(const CLxFileDesc& other);
    ~CLxFileDesc() override;

    // Fills the descriptor from a record-server file record: channel, stream, times with
    // milliseconds, size, codecs, picture size, frame rate, record and media type, CUID. 0, -1 for null.
    int Setup(const tag_LXFILEAVINFO* info);
    // The record back: the one Setup read, with this descriptor's fields written over it.
    void GetAVInfo(tag_LXFILEAVINFO* info) const;

    const char* GetURI() const { return m_uri.c_str(); }
    void SetURI(const char* uri) { m_uri = uri ? uri : ""; }
    const char* GetUri() const { return GetURI(); }
    void SetUri(const char* uri) { SetURI(uri); }
    const char* GetFileName() const { return m_fileName.c_str(); }
    void SetFileName(const char* name) { m_fileName = name ? name : ""; }
    const char* GetSaveFileName() const { return m_saveFileName.c_str(); }
    void SetSaveFileName(const char* name) { m_saveFileName = name ? name : ""; }
    const char* GetCUID() const { return m_cuid.c_str(); }
    void SetCUID(const char* cuid) { m_cuid = cuid ? cuid : ""; }

    // Channel and stream counted from 0; stream 0 main, 1 sub, 2 third.
    uint32_t GetChannel() const { return m_channel; }
    void SetChannel(uint32_t channel) { m_channel = channel; }
    uint32_t GetStreamType() const { return m_streamType; }
    void SetStreamType(uint32_t stream) { m_streamType = stream; }
    uint16_t GetRecordType() const { return m_recordType; }
    void SetRecordType(uint16_t type) { m_recordType = type; }
    uint32_t GetMediaType() const { return m_mediaType; }
    void SetMediaType(uint32_t type) { m_mediaType = type; }

    const CLxTime& GetTimeS() const { return m_timeS; }
    const CLxTime& GetTimeE() const { return m_timeE; }
    void SetTimeS(const CLxTime& time) { m_timeS = time; }
    void SetTimeE(const CLxTime& time) { m_timeE = time; }
    uint64_t GetLength() const { return m_length; }
    void SetLength(uint64_t bytes) { m_length = bytes; }

    uint8_t GetVideoCodec() const { return m_videoCodec; }
    void SetVideoCodec(uint8_t codec) { m_videoCodec = codec; }
    uint8_t GetAudioCodec() const { return m_audioCodec; }
    void SetAudioCodec(uint8_t codec) { m_audioCodec = codec; }
    uint16_t GetWidth() const { return m_width; }
    void SetWidth(uint16_t width) { m_width = width; }
    uint16_t GetHeight() const { return m_height; }
    void SetHeight(uint16_t height) { m_height = height; }
    // Frames per second; negative when unknown.
    int32_t GetFrameRate() const { return m_frameRate; }
    void SetFrameRate(int32_t rate) { m_frameRate = rate; }
    // A word of the engine's carried unchanged; 1 when new.
    uint16_t GetDescWord() const { return m_descWord; }
    void SetDescWord(uint16_t word) { m_descWord = word; }

    // The list that owns this descriptor, null when none.
    CLxFileDescList* GetOwner() const { return m_owner; }

private:
    friend class CLxFileDescList;

    std::string m_uri;
    std::string m_fileName;
    std::string m_saveFileName;
    std::string m_cuid;
    uint32_t m_channel = 0;
    uint32_t m_streamType = 0;
    uint16_t m_recordType = 0;
    uint32_t m_mediaType = 0;
    CLxTime m_timeS;
    CLxTime m_timeE;
    uint64_t m_length = 0;
    uint8_t m_videoCodec = 0;
    uint8_t m_audioCodec = 0;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    int32_t m_frameRate = -1;
    uint16_t m_descWord = 1;
    tag_LXFILEAVINFO m_info{};

    CLxFileDescList* m_owner = nullptr;
    CLxFileDesc* m_prev = nullptr;
    CLxFileDesc* m_next = nullptr;
};
