#pragma once

#include "FilePath.h"

namespace crashpad
{

// Settings of one report database, kept in a small file inside it.
class Settings
{
public:
    explicit Settings(const base::FilePath& file);

    // Reports never leave the machine; the value is kept only so that callers can read back their choice.
    bool SetUploadsEnabled(bool enabled);
    bool GetUploadsEnabled(bool* enabled) const;

private:
    base::FilePath m_file;
};

} // namespace crashpad
