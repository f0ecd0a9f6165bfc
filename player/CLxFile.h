#pragma once

#include "CLxObject.h"
#include "CLxString.h"
#include "CLxTime.h"

#include <cstdint>

class CLxFileDesc;
class CLxPlayFileList;

// Entry kinds and the parse flags SetUrl leaves behind.
constexpr uint16_t kLxFileLocal = 1;
constexpr uint16_t kLxFileDisk = 2;
constexpr uint16_t kLxFileLive = 4;
constexpr uint16_t kLxFileFlagLocal = 0x08;
constexpr uint16_t kLxFileFlagDisk = 0x10;

// One play-list entry, made from an engine URL and, where the engine has one, a file descriptor.
// Texts are 8-bit local code page, owned by the entry.
class CLxFile : public CLxObject
{
public:
    CLxFile() = default;
    ~CLxFile() override;
    CLxFile(const CLxFile&) = delete;
    CLxFile& operator=(const CLxFile&) = delete;

    // Classifies url as a disk record, a live stream or a local recording and fills name, path, format.
    void SetUrl(const char* url);
    // -4 without descriptor, else 0.
    int SetFromFileDesc(const CLxFileDesc* desc);
    // -1 without descriptor, else 0.
    int ToFileDesc(CLxFileDesc** desc) const;
    void CopyFrom(const CLxFile& other);

    CLxPlayFileList* GetOwner() const { return owner; }

    CLxString url;
    CLxString name;
    CLxString path;
    CLxString format;
    CLxTime timeS;
    CLxTime timeE;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t codev = 0;
    uint8_t codea = 0;
    int32_t frameRate = -1;
    uint64_t length = 0;
    uint32_t stream = 0;
    uint32_t channel = 0;
    uint16_t descWord = 1;
    uint16_t kind = 0;
    uint16_t flags = 0;

private:
    friend class CLxPlayFileList;
    CLxPlayFileList* owner = nullptr;
    CLxFile* prev = nullptr;
    CLxFile* next = nullptr;
};
