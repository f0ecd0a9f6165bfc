/*
 * Declares the text record, kind 0x0100 + 2. It is made through CreateObject and given back
 * through Release, and a null text is stored as empty.
 */
#pragma once

#include "INeltaData.h"

#include <string>

// A record carrying one UTF-8 text.
class INeltaText : public INeltaData
{
public:
    static constexpr unsigned kObjectId = 0x0100 + 2;

    static INeltaText* CreateObject(const char* text = nullptr);

    const char* GetText() const;
    void SetText(const char* text);

protected:
    explicit INeltaText(const char* text);
    ~INeltaText() override = default;

private:
    std::string m_text;
};
