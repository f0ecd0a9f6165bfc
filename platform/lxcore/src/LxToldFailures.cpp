/*
 * Keeps, for each URI, the last file stamp noted under a mutex, so callers can tell whether a file
 * changed since it was noted. Note stores the stamp and reports whether it is new, Known only
 * checks, and Forget and Clear drop entries.
 */
#include "LxToldFailures.h"

#include <QDateTime>
#include <QFileInfo>

LxFileStamp LxFileStamp::Of(const std::string& localPath)
{
    LxFileStamp stamp;
    const QFileInfo info(QString::fromLocal8Bit(localPath.c_str()));
    // A missing file returns with exists left unset, and its size and time are not read.
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    return stamp;
}

bool CLxToldFailures::Note(const std::string& uri, const LxFileStamp& stamp)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_told.find(uri);
    // Returns false only for an equal stamp already noted under this URI; a changed size or time
    // overwrites the entry and returns true.
    if (it != m_told.end() && it->second == stamp)
        return false;
    m_told[uri] = stamp;
    return true;
}

bool CLxToldFailures::Known(const std::string& uri, const LxFileStamp& stamp) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_told.find(uri);
    return it != m_told.end() && it->second == stamp;
}

void CLxToldFailures::Forget(const std::string& uri)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_told.erase(uri);
}

void CLxToldFailures::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_told.clear();
}
