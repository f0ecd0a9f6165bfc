#pragma once

#include "FilePath.h"
#include "Settings.h"

#include <memory>
#include <vector>

namespace crashpad
{

// The folder where the crash handler writes its reports ("reports" below the database path).
class CrashReportDatabase
{
public:
    // Creates the folder when needed; null when it cannot be created or written.
    static std::unique_ptr<CrashReportDatabase> Initialize(const base::FilePath& path);

    Settings* GetSettings() { return &m_settings; }
    const base::FilePath& DatabasePath() const { return m_path; }
    base::FilePath ReportsPath() const;
    // Report files, oldest first.
    std::vector<base::FilePath> CompletedReports() const;

private:
    explicit CrashReportDatabase(const base::FilePath& path);

    base::FilePath m_path;
    Settings m_settings;
};

} // namespace crashpad
