/*
 * Starts the Crashpad crash handler in two steps: it launches the handler without waiting, then
 * later waits for it to come up. It also loads the application's style sheets and font.
 * CrashHandlerStart holds the step in between: its constructor begins the start and Finish waits
 * for it, with a fallback called when either step fails.
 */
#include "ConsoleStartup.h"

#include "Crashpad.h"
#include "Customization.h"

#include <QApplication>
#include <QFile>
#include <QObject>

#include <utility>

namespace
{

constexpr int kHandlerStartMs = 5000;

base::FilePath NativePath(const QString& path)
{
    return base::FilePath(QFile::encodeName(path).toStdString());
}

QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

bool BeginCrashpad(const QString& folder, CrashReportFolder reports)
{
    const base::FilePath handler =
        NativePath(folder + QStringLiteral("/neltacrashrpt/bin/nelta_crash_handler_x64.exe"));
    const base::FilePath database =
        NativePath(folder + QStringLiteral("/neltacrashrpt/") + QChar::fromLatin1(static_cast<char>(reports)));
    std::unique_ptr<crashpad::CrashReportDatabase> db = crashpad::CrashReportDatabase::Initialize(database);
    if (!db)
        return false;
    // Reports stay in the local database and nothing is uploaded.
    db->GetSettings()->SetUploadsEnabled(false);
    crashpad::CrashpadClient client;
    // The database folder also serves as the metrics folder, with no upload URL, annotations or
    // arguments. The handler is restartable and started asynchronously, which is why
    // FinishCrashpad must follow.
    return client.StartHandler(handler, database, database, std::string(), {}, {}, true, true);
}

bool FinishCrashpad()
{
    crashpad::CrashpadClient client;
    // Waits up to kHandlerStartMs, 5 seconds, for the asynchronously started handler.
    return client.WaitForHandlerStart(kHandlerStartMs);
}

bool StartCrashpad(const QString& folder, CrashReportFolder reports)
{
    return BeginCrashpad(folder, reports) && FinishCrashpad();
}

CrashHandlerStart::CrashHandlerStart(const QString& folder, CrashReportFolder reports, std::function<void()> fallback)
    : m_starting(BeginCrashpad(folder, reports)), m_fallback(std::move(fallback))
{
    // fallback must be callable; an empty std::function would throw here or in Finish.
    if (!m_starting)
        m_fallback();
}

void CrashHandlerStart::Finish()
{
    if (!m_starting)
        return;
    // Cleared first, so a second Finish does nothing and a failure is never reported twice.
    m_starting = false;
    if (!FinishCrashpad())
        m_fallback();
}

QString ReadStyleSheets(const QString& appFolder)
{
    const INFRA::Customization skin;
    const QString main = ReadText(appFolder + QStringLiteral("/res/default/qss/default.qss"));
    const QString pictures = ReadText(appFolder + QStringLiteral("/res/default/qss/picture.qss"));
    // Skin colours apply to the main sheet only; the picture sheet is appended unchanged. A file
    // that cannot be opened adds nothing.
    return skin.ApplyColors(main) + pictures;
}

void LoadStyleSheetFrom(const QString& appFolder)
{
    const INFRA::Customization skin;
    QApplication::setFont(skin.GetFont());
    qApp->setStyleSheet(ReadStyleSheets(appFolder));
}

void LoadStyleSheet()
{
    LoadStyleSheetFrom(QCoreApplication::applicationDirPath());
}

QString RunningMessage(const QString& appName)
{
    return appName + QLatin1Char(' ') + QObject::tr("K6859_Runnig");
}
