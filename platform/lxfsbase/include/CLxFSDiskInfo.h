#pragma once

#include "CLxObject.h"

#include <cstdint>
#include <string>

class CLxString;

// A recorder disk as the recording file system reports it. Space values are in MB.
class CLxFSDiskInfo : public CLxObject
{
public:
    CLxFSDiskInfo() = default;

    // Writes the short name (e.g. the volume or folder name) into name; false when there is none.
    bool GetShortName(CLxString* name) const;
    void SetShortName(const char* name) { m_shortName = name ? name : ""; }
    // The disk's path.
    const char* GetName() const { return m_name.c_str(); }
    void SetName(const char* name) { m_name = name ? name : ""; }
    // State word of the engine's; bit 8 (256) alone is a disk not yet examined.
    uint32_t GetState() const { return m_state; }
    void SetState(uint32_t state) { m_state = state; }
    uint32_t GetType() const { return m_type; }
    void SetType(uint32_t type) { m_type = type; }
    uint32_t GetSpaceUsed() const { return m_spaceUsed; }
    void SetSpaceUsed(uint32_t used) { m_spaceUsed = used; }
    uint32_t GetSpaceTotal() const { return m_spaceTotal; }
    void SetSpaceTotal(uint32_t total) { m_spaceTotal = total; }

private:
    std::string m_shortName;
    std::string m_name;
    uint32_t m_state = 256;
    uint32_t m_type = 0;
    uint32_t m_spaceUsed = 0;
    uint32_t m_spaceTotal = 0;
};
