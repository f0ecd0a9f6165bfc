#include "MainWindow.h"

#include "CLxFile.h"
#include "CLxPlayFileList.h"
#include "DialogFrame.h"
#include "LtrRun.h"
#include "LxPlayListItemDelegate.h"
#include "MainWindowForm.h"
#include "MissingFiles.h"
#include "NeltaDebug.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerRules.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

// What the window checks of the files a list is given or keeps: names the roads that add files refuse, and
// entries of a restored list whose file is gone.

namespace
{

// Names a group of a refusal notice lists before it only counts the rest.
constexpr int kRefusedNamesShown = 10;

// The names typed into the widget file dialog, as paths: its view keeps only those its name filter shows.
QStringList TypedPaths(const QFileDialog& dialog)
{
    const auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return {};
    const QString text = edit->text().trimmed();
    QStringList names;
    if (!text.contains(QLatin1Char('"'))) {
        names << text;
    } else {
        // "a" "b": every other piece is a name
        const QStringList pieces = text.split(QLatin1Char('"'));
        for (int i = 1; i < pieces.size(); i += 2)
            names << pieces.at(i);
    }
    QStringList paths;
    for (const QString& name : names)
        if (!name.isEmpty())
            paths << (QFileInfo(name).isAbsolute() ? name : dialog.directory().absoluteFilePath(name));
    return paths;
}

} // namespace

QStringList MainWindow::FolderFiles(const QString& folder)
{
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::NoSymLinks);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QFileInfo& info : dir.entryInfoList())
        paths << info.absoluteFilePath();
    return paths;
}

int MainWindow::AddDroppedPaths(const QStringList& paths, bool play, QList<QPair<QString, QString>>* refused)
{
    QList<QPair<QString, QString>> own;
    if (!refused)
        refused = &own;
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            files += FolderFiles(info.absoluteFilePath());
        else if (info.exists())
            files << info.absoluteFilePath();
        else
            refused->append({path, tr("reason_file_gone")});
    }
    return AddLocalPaths(files, play, refused);
}

QString MainWindow::RefusedName(const QString& path)
{
    return LxPlayListItemDelegate::VisibleName(QFileInfo(path).fileName());
}

QString MainWindow::RefusalText(const QList<QPair<QString, QString>>& refused)
{
    // A file is named by its name; two of one name (one named, one found in a named folder) by their paths, as is
    // a path too long.
    QHash<QString, int> sameName;
    for (const auto& r : refused)
        ++sameName[QFileInfo(r.first).fileName()];
    QStringList reasons;
    QHash<QString, QStringList> names;
    for (const auto& r : refused) {
        if (!names.contains(r.second))
            reasons << r.second;
        const bool byPath = sameName.value(QFileInfo(r.first).fileName()) > 1 || r.second == tr("reason_path_too_long");
        names[r.second] << (byPath ? INFRA::LtrIsolated(LxPlayListItemDelegate::VisibleName(
                                         QDir::toNativeSeparators(QFileInfo(r.first).absoluteFilePath())))
                                   : INFRA::FirstStrongIsolated(RefusedName(r.first)));
    }
    QStringList lines{tr("files_refused")};
    for (const QString& reason : reasons) {
        const QStringList& group = names[reason];
        lines << reason + QLatin1Char(':');
        for (int i = 0; i < group.size() && i < kRefusedNamesShown; ++i)
            lines << QStringLiteral("    ") + group.at(i);
        if (group.size() > kRefusedNamesShown)
            lines << QStringLiteral("    \u2026 (+%1)").arg(group.size() - kRefusedNamesShown);
    }
    return lines.join(QLatin1Char('\n'));
}

void MainWindow::ShowRefusals(const QList<QPair<QString, QString>>& refused)
{
    if (refused.isEmpty())
        return;
    const QString text = RefusalText(refused);
    NELTA_LOG(NELTA_DBG_NOTICE, "%s", text.toLocal8Bit().constData());
    // After the road's own work (a drop returns first): one notice with whatever else is pending.
    m_pendingNotices << text;
    QMetaObject::invokeMethod(this, &MainWindow::ShowPendingNotices, Qt::QueuedConnection);
}

void MainWindow::NoticeKeptFiles()
{
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    if (config->m_keptFiles.isEmpty())
        return;
    for (const QString& path : config->m_keptFiles)
        m_pendingNotices << tr("K7106_KeptEmptyFile").arg(INFRA::LtrIsolated(path));
    config->m_keptFiles.clear();
    QMetaObject::invokeMethod(this, &MainWindow::ShowPendingNotices, Qt::QueuedConnection);
}

void MainWindow::AddLocalFiles()
{
    QFileDialog dialog(this, QString(), QString(),
                       PlayerDialog::NameFilter(tr("video_files"), QStringLiteral("*.orv *.avi *.mp4")));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    PlayerDialog::KeepPathsLeftToRight(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QStringList files = dialog.selectedFiles();
    QList<QPair<QString, QString>> refused;
    // Names typed past the filter are named in the notice, not dropped without a word.
    for (const QString& path : TypedPaths(dialog)) {
        if (files.contains(path))
            continue;
        if (QFileInfo(path).isFile())
            files << path;
        else
            refused.append({path, tr("reason_file_gone")});
    }
    AddLocalPaths(files, false, &refused);
}

void MainWindow::CheckRestoredFiles()
{
    const QByteArray listName = CPlayerConfig::GetInstance()->m_currentListName.toLocal8Bit();
    const CLxPlayFileList* list = CPlayControler::GetInstance()->FindList(listName.constData());
    if (!list)
        return;
    QVector<QPair<QString, QString>> files;
    for (const CLxFile* f = list->First(); f; f = list->Next(f)) {
        if (f->kind != kLxFileLocal)
            continue;
        QString url, path;
        CPlayerConfig::FromLocal8Bit(f->url.GetBuffer(), url);
        CPlayerConfig::FromLocal8Bit(f->path.GetBuffer(), path);
        files.append({url, path});
    }
    if (!files.isEmpty())
        m_missingFiles->Start(std::move(files));
}

void MainWindow::MarkGoneFiles(const QStringList& urls)
{
    for (const QString& url : urls) {
        const int row = FindRowByUrl(url.toLocal8Bit().constData());
        if (row >= 0)
            ui->m_playfileList->SetItemUnplayable(row, FailureText(LXFAIL_GONE, QString()));
    }
}
