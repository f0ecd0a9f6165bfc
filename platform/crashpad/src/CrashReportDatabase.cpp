/*
 * Keeps crash reports under a root folder. Initialize refuses an empty root, creates the reports
 * subfolder and refuses it when it is not writable. The settings object reads settings.ini beside
 * that subfolder. CompletedReports lists the finished reports.
 */
#include "CrashReportDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace crashpad
{

namespace
{
constexpr const char* kReportsFolder = "reports";
constexpr const char* kSettingsFile = "settings.ini";
} // namespace

CrashReportDatabase::CrashReportDatabase(const base::FilePath& path)
    : m_path(path), m_settings(path.Append(kSettingsFile))
{
}

std::unique_ptr<CrashReportDatabase> CrashReportDatabase::Initialize(const base::FilePath& path)
{
    if (path.empty())
        return nullptr;
    const QString reports = QFile::decodeName(path.Append(kReportsFolder).value().c_str());
    // mkpath also succeeds when the folder already exists, so a second Initialize on the same root
    // still works. Writability is checked on its own.
    if (!QDir().mkpath(reports) || !QFileInfo(reports).isWritable())
        return nullptr;
    return std::unique_ptr<CrashReportDatabase>(new CrashReportDatabase(path));
}

base::FilePath CrashReportDatabase::ReportsPath() const
{
    return m_path.Append(kReportsFolder);
}

std::vector<base::FilePath> CrashReportDatabase::CompletedReports() const
{
    std::vector<base::FilePath> result;
    const QDir dir(QFile::decodeName(ReportsPath().value().c_str()));
    // Only regular .txt files count. Time sorts newest first, and Reversed turns that into oldest
    // first.
    const QFileInfoList files = dir.entryInfoList({"*.txt"}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : files)
        result.emplace_back(QFile::encodeName(info.absoluteFilePath()).toStdString());
    return result;
}

} // namespace crashpad
