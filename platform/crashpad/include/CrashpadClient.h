#pragma once

#include "FilePath.h"

#include <map>
#include <string>
#include <vector>

namespace crashpad
{

// Starts the crash handler program as a child process and routes fatal signals of this process to it.
// The connection is process-wide: it outlives the client object, as a crash may come at any time later.
// The handler writes a text report (signal, thread, backtrace, time, program) into the database's "reports"
// folder. Nothing is uploaded: a non-empty url is ignored.
class CrashpadClient
{
public:
    CrashpadClient() = default;
    CrashpadClient(const CrashpadClient&) = delete;
    CrashpadClient& operator=(const CrashpadClient&) = delete;

    // False when the handler program is missing or cannot be started. With asynchronous_start false it
    // also waits for the handler to be ready. A restartable handler is started again if it dies after it
    // was ready. Annotations are written into each report.
    bool StartHandler(const base::FilePath& handler, const base::FilePath& database, const base::FilePath& metrics_dir,
                      const std::string& url, const std::map<std::string, std::string>& annotations,
                      const std::vector<std::string>& arguments, bool restartable, bool asynchronous_start,
                      const std::vector<base::FilePath>& attachments = {});

    // True once the handler has signalled that it is ready; false when it ended first or on timeout.
    bool WaitForHandlerStart(unsigned int timeout_ms);
};

} // namespace crashpad
