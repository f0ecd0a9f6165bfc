/*
 * Keeps the play-list widget and the controller's current list in step: adding local files,
 * folders, disk records, URLs and drops, then selecting, searching, deleting and clearing rows,
 * and the list mode. Each row's item id holds the address of its CLxFile, and RowEntry turns a row
 * back into that entry. Local additions build descriptors, pass them through LxRecordGetFileDesc
 * and hand them to AddToPlayList. AddToPlayList adds them to the controller's list, appends a row
 * for each added entry and gives the entries to every open view. m_playAfterAdd is set by
 * AddLocalPaths, read by AddToPlayList and cleared on each of its exits.
 */
#include "MainWindow.h"

#include "AddDiskFile.h"
#include "AddUrl.h"
#include "CLxFileDescList.h"
#include "CLxPlayFileList.h"
#include "DialogFrame.h"
#include "DialogTip.h"
#include "ILxCallback.h"
#include "LxBase.h"
#include "LxRecord.h"
#include "LxToldFailures.h"
#include "MainWindowForm.h"
#include "NeltaDebug.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerRules.h"
#include "PlayerText.h"

#include <memory>
#include <optional>

namespace
{

// Returns a temporary, so callers either keep the QByteArray or use constData() only within the
// same full expression.
QByteArray CurrentListName()
{
    return CPlayerConfig::GetInstance()->m_currentListName.toLocal8Bit();
}

QDateTime ToDateTime(const CLxTime& t)
{
    return QDateTime(QDate(t.GetYear(), t.GetMonth(), t.GetDay()), QTime(t.GetHour(), t.GetMinute(), t.GetSecond()));
}

// A stream has no size to show.
std::optional<quint64> RowSize(const CLxFile& entry)
{
    if (entry.kind == kLxFileLive)
        return std::nullopt;
    return entry.length;
}

// Indexed by list mode 0 to 3: the style value and the tooltip key at the same index belong to the
// same mode, so both arrays must keep that order.
const char* const kListModeLook[] = {"Singel", "SingelLoop", "List", "ListLoop"};
const char* const kListModeKey[] = {"list_mode_single", "list_mode_single_loop", "list_mode_list", "list_mode_loop"};
} // namespace

bool MainWindow::IsPlayableSuffix(const QString& suffix)
{
    return ::IsPlayableSuffix(suffix);
}

bool MainWindow::MakeLocalFileDesc(const QString& path, CLxFileDescList* list)
{
    const QString native = QDir::toNativeSeparators(path);
    char local[LXCORE_PATH_BYTES] = {};
    CPlayerConfig::ToLocal8Bit(native, local, sizeof local);
    // A cut path would name another file: refuse it instead.
    if (native.toLocal8Bit().size() >= LXCORE_PATH_BYTES)
        return false;
    CLxString uri;
    uri.Append("filer://local/type=rec&format=%s&filename=%s", QFileInfo(path).suffix().toLower().toUtf8().constData(),
               local);
    list->Add(new CLxFileDesc(uri.GetBuffer()));
    return true;
}

CLxFile* MainWindow::RowEntry(int row) const
{
    // An out-of-range row, including -1 from FindRowByUrl, gives null instead of reading an item.
    if (row < 0 || row >= ui->m_playfileList->count())
        return nullptr;
    return reinterpret_cast<CLxFile*>(ui->m_playfileList->GetItemId(row));
}

void MainWindow::AppendListRows(CLxList* entries)
{
    // Rows are appended in the list's order, and each keeps its entry's address as its id so
    // RowEntry can find the entry again.
    for (LXPOSITION pos = entries->GetHeadPosition(); pos;) {
        auto* f = static_cast<CLxFile*>(entries->GetNext(pos));
        ui->m_playfileList->AddPlayItem(quint64(reinterpret_cast<quintptr>(f)), PlayListTitle(*f), ToDateTime(f->timeS),
                                        ToDateTime(f->timeE), RowSize(*f));
    }
}

void MainWindow::on_btnAddFiles_clicked()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const char* key : {"add_file", "add_folder", "add_disk_file", "add_URL"})
        menu->addAction(tr(key));
    connect(menu, &QMenu::triggered, this, &MainWindow::OnMenuAddFilesTriggered);
    // The menu opens under the button's bottom-left corner, mapped to screen coordinates.
    menu->popup(ui->btnAddFiles->mapToGlobal(ui->btnAddFiles->rect().bottomLeft()));
}

void MainWindow::OnMenuAddFilesTriggered(QAction* action)
{
    const QString text = action->text();
    if (text == tr("add_file"))
        AddLocalFiles();
    else if (text == tr("add_folder"))
        AddLocalFolder();
    else if (text == tr("add_disk_file"))
        ShowAddDiskFile();
    else if (text == tr("add_URL"))
        ShowAddUrl();
}

int MainWindow::AddLocalPaths(const QStringList& paths, bool play, QList<QPair<QString, QString>>* refusedIn)
{
    QList<QPair<QString, QString>> own;
    // Refusals go into the caller's list when one is given, otherwise into a local one. Either way
    // they are shown here.
    QList<QPair<QString, QString>>& refused = refusedIn ? *refusedIn : own;
    CLxFileDescList list;
    for (const QString& p : paths) {
        const QFileInfo info(p);
        if (!IsPlayableSuffix(info.suffix()))
            refused.append({p, tr("not_a_recording")});
        else if (!MakeLocalFileDesc(p, &list))
            refused.append({p, tr("reason_path_too_long")});
    }
    ShowRefusals(refused);
    // Counts the descriptors built, before the play list drops any duplicates. It is 0 when every
    // path was refused.
    const int taken = int(list.GetCount());
    // Set before AddToPlayList because that function reads it and then clears it.
    m_playAfterAdd = play;
    LxRecordGetFileDesc(&list);
    AddToPlayList(&list);
    return taken;
}

void MainWindow::AddLocalFolder()
{
    const QString folder = PlayerDialog::ChooseFolder(this, tr("add_folder"));
    // An empty folder means the chooser was cancelled. The folder's files are added without
    // starting playback.
    if (folder.isEmpty())
        return;
    const QStringList paths = FolderFiles(QDir::fromNativeSeparators(folder));
    if (!paths.isEmpty())
        AddLocalPaths(paths, false);
}

void MainWindow::ShowAddDiskFile()
{
    // The dialog is made once, on first use, and kept for later calls. It is shown without
    // blocking, and a call while it is visible neither moves nor shows it again.
    if (!m_addDiskFile) {
        m_addDiskFile = new AddDiskFile(this);
        m_addDiskFile->setModal(true);
        m_addDiskFile->hide();
        connect(m_addDiskFile, &AddDiskFile::onAddDiskFile, this, &MainWindow::OnDiskFileAdd);
    }
    if (!m_addDiskFile->isVisible()) {
        CenterDialog(m_addDiskFile);
        m_addDiskFile->show();
    }
}

void MainWindow::ShowAddUrl()
{
    if (!m_addUrl) {
        m_addUrl = new AddUrl(this);
        m_addUrl->setModal(true);
        m_addUrl->hide();
        connect(m_addUrl, &AddUrl::onAddUrl, this, &MainWindow::OnUrlAdd);
    }
    if (!m_addUrl->isVisible()) {
        CenterDialog(m_addUrl);
        m_addUrl->show();
    }
}

void MainWindow::OnDiskFileAdd(void* list)
{
    auto* descs = static_cast<CLxFileDescList*>(list);
    if (!descs || descs->GetCount() == 0)
        return;
    // The dialog keeps its list: the play list may drop duplicates from what it is given.
    CLxFileDescList copy(*descs);
    AddToPlayList(&copy);
}

void MainWindow::OnUrlAdd(void* url)
{
    const QString text = url ? *static_cast<const QString*>(url) : QString();
    const QByteArray bytes = text.toUtf8();
    CLxFile probe;
    probe.SetUrl(bytes.constData());
    // A probe entry parses the URL first, and kind 0 is read as a URL the player cannot play.
    if (probe.kind == 0) {
        // A row that can never play helps nobody: say why instead.
        PlayerDialog::ShowNotice(this, tr("tip"), tr("url_not_playable"));
        return;
    }
    // A URL has no length or time range of its own, so the descriptor gets zero length and empty
    // times, and the row shows empty times too.
    CLxFileDesc desc(bytes.constData());
    desc.SetLength(0);
    desc.SetTimeS(CLxTime());
    desc.SetTimeE(CLxTime());
    CLxFile* entry = nullptr;
    // Nothing is shown when the controller fails or returns no entry.
    if (CPlayControler::GetInstance()->AddFileDesc(CurrentListName().constData(), &desc, &entry) != 0 || !entry)
        return;
    ui->m_playfileList->AddPlayItem(quint64(reinterpret_cast<quintptr>(entry)), PlayListTitle(*entry),
                                    ToDateTime(CLxTime()), ToDateTime(CLxTime()), RowSize(*entry));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data->hasFormat(QStringLiteral("text/uri-list")) || data->urls().isEmpty())
        return;
    // Any local file: what cannot be added is named after the drop rather than refused without a word.
    for (const QUrl& url : data->urls())
        if (!url.toLocalFile().isEmpty()) {
            event->acceptProposedAction();
            // Only the first local URL matters here; whether each file can be added is decided
            // after the drop.
            event->setDropAction(Qt::MoveAction);
            return;
        }
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data->hasUrls())
        return;
    QStringList paths;
    for (const QUrl& url : data->urls())
        if (!url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    AddDroppedPaths(paths, true);
    // left unaccepted: the source keeps its files
    event->setAccepted(false);
}

void MainWindow::OpenCommandLineFile(const char* arg)
{
    // A local path as written: "#", "?" and "%" belong to the name, a relative path starts where the player did.
    const QString text = arg ? QString::fromLocal8Bit(arg) : QString();
    // A null or empty argument opens nothing.
    if (!text.isEmpty())
        OpenCommandLineNames({QFileInfo(text).absoluteFilePath()});
}

void MainWindow::OpenCommandLineNames(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QList<QPair<QString, QString>> refused;
    // Asked to play them, the operator learns why nothing plays.
    if (AddDroppedPaths(paths, true, &refused) == 0 && !refused.isEmpty())
        ui->labelFileInfo->setText(tr("cannot_play").arg(RefusedName(refused.first().first), refused.first().second));
}

void MainWindow::AddToPlayList(CLxFileDescList* list)
{
    if (!list || list->GetCount() == 0) {
        m_playAfterAdd = false;
        return;
    }
    CPlayControler* pc = CPlayControler::GetInstance();
    const QByteArray listName = CurrentListName();
    CLxPlayFileList* current = pc->FindList(listName.constData());
    // The row to select: the entry with the first descriptor's URL when it is listed already (the very file,
    // not another of the same name), else the first new row.
    int row = 0;
    // Example: the list holds 5 entries and the first descriptor's URL is entry 2, so row is 2. If
    // the URL is not listed, row is 5, the first row appended below. With an empty or missing
    // list, row stays 0. This relies on the widget rows being in the controller's order.
    if (current && current->GetCount()) {
        const int found = current->IndexOf(current->FindByUrl(list->GetHead()->GetURI()));
        row = found >= 0 ? found : ui->m_playfileList->count();
    }
    CLxList added;
    // On failure no row is added and playback after the add is cancelled.
    if (pc->AddFileDescList(listName.constData(), list, &added) != 0) {
        m_playAfterAdd = false;
        return;
    }
    AppendListRows(&added);
    // the added (or found) row alone: a command then acts on it, not also on the row that was current
    ui->m_playfileList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    // Each open view gets the new entries too, so its own playing order includes them.
    for (int v = 0; v < kPlayerViews; ++v)
        if (ViewState(v) & LXSTATE_OPEN) {
            NELTA_LOG(NELTA_DBG_DETAIL, "view %d gets %d entries", v, int(added.GetCount()));
            pc->AddFile(m_panel, v, &added);
        }
    // The selected view stops before the chosen row plays in it.
    if (m_playAfterAdd) {
        StopView(pc->GetSelectView(m_panel));
        PlayRow(row);
    }
    m_playAfterAdd = false;
}

void MainWindow::RestorePlayList()
{
    CPlayControler* pc = CPlayControler::GetInstance();
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    const QByteArray listName = CurrentListName();
    pc->AddList(listName.constData());
    pc->SelectList(listName.constData());
    // The new list starts in play mode 1 with list mode 0.
    pc->SetPlayMode(m_panel, 1, 0);
    // Saved entries come back only when the setting keeps play-list files on exit and some were
    // saved.
    if (config->m_exitKeepPlaylistFiles && config->m_currentList.GetCount()) {
        CLxList added;
        pc->AddFileList(listName.constData(), &config->m_currentList, &added);
        AppendListRows(&added);
    }
    // opened anew: each file that cannot play is told again once
    if (CLxPlayFileList* list = pc->FindList(listName.constData()))
        list->Told()->Clear();
    CheckRestoredFiles();
    ui->m_playfileList->setMouseTracking(true);
    const QList<QColor>& c = config->m_playListColors;
    // Colours apply only when at least six were configured; otherwise the widget keeps its own.
    if (c.size() >= 6)
        ui->m_playfileList->SetColors(c[0], c[1], c[2], c[3], c[4], c[5]);
}

void MainWindow::on_btnClearList_clicked()
{
    if (ui->m_playfileList->count() > 0)
        ClearPlayList(CurrentListName().constData());
}

// Nothing changes unless the operator confirms. Open views are stopped before the list is emptied,
// so none keeps playing a removed entry.
void MainWindow::ClearPlayList(const char* listName)
{
    DialogTip tip(tr("tip"), tr("ensure_clear_list"), this, 0, 0);
    if (tip.exec() != 1)
        return;
    CPlayControler* pc = CPlayControler::GetInstance();
    for (int v = 0; v < kPlayerViews; ++v)
        if (ViewState(v) & LXSTATE_OPEN)
            StopView(v);
    // The rows are removed only if the controller cleared its list, so the widget never shows
    // fewer rows than the list holds.
    if (pc->ClearList(listName) == 0)
        ui->m_playfileList->clear();
    for (int v = 0; v < kPlayerViews; ++v)
        if (PlayerViewState* view = pc->View(v))
            view->cutMarked = false;
    // Cut marks are dropped on every view, and the controls are set as for view 0 with no entry.
    ShowViewControls(0, 0);
}

void MainWindow::SetListModeLook(uint32_t mode)
{
    // A mode above 3 would index past both arrays, so it is ignored.
    if (mode > 3)
        return;
    ui->btnListMode->setToolTip(tr(kListModeKey[mode]));
    Repolish(ui->btnListMode, "ListMode", kListModeLook[mode]);
}

void MainWindow::on_btnListMode_clicked()
{
    CPlayControler* pc = CPlayControler::GetInstance();
    // The list mode changes only while the controller plays by list (listPlay 1).
    if (pc->listPlay != 1)
        return;
    const uint32_t mode = NextListMode(pc->playMode);
    pc->SetPlayMode(m_panel, 1, mode);
    m_listMode = mode;
    SetListModeLook(mode);
}

void MainWindow::on_btnFilter_clicked()
{
    if (!ui->widgetSearch->isVisible()) {
        ui->widgetSearch->show();
        return;
    }
    // Hiding the search bar shows every row again, whatever the last search hid.
    ui->widgetSearch->hide();
    for (int i = 0; i < ui->m_playfileList->count(); ++i)
        ui->m_playfileList->item(i)->setHidden(false);
}

bool MainWindow::MatchesSearch(const QString& name, const QString& text)
{
    return ::MatchesSearch(name, text);
}

void MainWindow::on_btnSearch_clicked()
{
    // An empty search matches every name: the whole list again.
    const QString text = ui->lineEditSearchParam->text();
    for (int i = 0; i < ui->m_playfileList->count(); ++i) {
        QListWidgetItem* item = ui->m_playfileList->item(i);
        const bool hide = !MatchesSearch(ui->m_playfileList->GetItemName(i), text);
        item->setHidden(hide);
        // a command acts on the rows in sight only
        if (hide)
            item->setSelected(false);
    }
}

// A single click does nothing; playback starts on a double click.
void MainWindow::on_m_playfileList_clicked(QModelIndex) {}

void MainWindow::on_m_playfileList_doubleClicked(QModelIndex index)
{
    PlayRow(index.row());
}

void MainWindow::on_m_playfileList_customContextMenuRequested(QPoint pos)
{
    // As desktop lists do: the menu of a row outside the selection is that row's alone.
    QListWidgetItem* under = ui->m_playfileList->itemAt(pos);
    if (under && !under->isSelected())
        ui->m_playfileList->setCurrentItem(under, QItemSelectionModel::ClearAndSelect);
    // Kept for OnMenuListRightTriggered, because the menu's action runs after the popup has
    // returned.
    m_selectedItems = ui->m_playfileList->selectedItems();
    if (m_selectedItems.isEmpty())
        return;
    bool openSource = false;
    if (m_selectedItems.size() == 1) {
        const CLxFile* f = RowEntry(ui->m_playfileList->row(m_selectedItems.first()));
        if (!f) {
            NELTA_LOG(NELTA_DBG_WARNING, "a row without entry");
            return;
        }
        // Opening the source is offered only for a single row whose entry has the local flag.
        openSource = f->flags & kLxFileFlagLocal;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::triggered, this, &MainWindow::OnMenuListRightTriggered);
    menu->addAction(tr("delete"));
    menu->addAction(tr("clear"));
    menu->addAction(tr("open_src"))->setEnabled(openSource);
    menu->popup(ui->m_playfileList->mapToGlobal(pos));
}

void MainWindow::OnMenuListRightTriggered(QAction* action)
{
    // Each action works on the rows captured when the menu opened, and the capture is dropped
    // afterwards.
    if (m_selectedItems.isEmpty())
        return;
    const QString text = action->text();
    if (text == tr("clear")) {
        ClearPlayList(CurrentListName().constData());
    } else if (text == tr("open_src")) {
        const CLxFile* f =
            m_selectedItems.size() == 1 ? RowEntry(ui->m_playfileList->row(m_selectedItems.first())) : nullptr;
        if (f) {
            QString path;
            CPlayerConfig::FromLocal8Bit(f->path.GetBuffer(), path);
            CPlayerConfig::OpenInExplorer(path);
        }
    } else if (text == tr("delete")) {
        DeleteRows(m_selectedItems);
    }
    m_selectedItems.clear();
}

void MainWindow::ForgetDeletedEntries(quint64 flags)
{
    CPlayControler* pc = CPlayControler::GetInstance();
    for (int v = 0; v < kPlayerViews; ++v) {
        // Bit v set in flags means view v had the deleted entry. For example, 0b101 reaches views
        // 0 and 2.
        if (!(flags & (quint64(1) << v)))
            continue;
        CLxFile* f = nullptr;
        pc->GetViewFile(v, &f);
        // A live stream is stopped; every marked view then drops its file and URL.
        if (f && f->kind == kLxFileLive)
            StopView(v);
        pc->SetViewFile(v, nullptr);
        pc->SetViewUrl(v, "");
    }
}

void MainWindow::DeleteRows(const QList<QListWidgetItem*>& items)
{
    CPlayControler* pc = CPlayControler::GetInstance();
    const QByteArray listName = CurrentListName();
    // The scroll position is read before any row goes and restored at the end, so the list does
    // not jump.
    const int scroll = ui->m_playfileList->verticalScrollBar()->value();
    CLxList removed;
    std::vector<std::unique_ptr<CLxFile>> dead;
    quint64 flags = 0;
    for (QListWidgetItem* item : items) {
        const int row = ui->m_playfileList->row(item);
        CLxFile* f = RowEntry(row);
        // The loop stops at the first item that has no entry.
        if (!item || !f)
            break;
        removed.AddTail(f);
        // added again later, it is a new entry: a failure of it is told again, by every view
        if (const CLxPlayFileList* list = f->GetOwner())
            list->Told()->Forget(f->url.GetBuffer());
        // The row's flags are read before the row is taken, then merged only for entries the
        // controller actually removed.
        const quint64 word = ui->m_playfileList->GetItemFlags(item);
        if (pc->RemoveFile(listName.constData(), f) == 0) {
            flags |= word;
            ui->m_playfileList->setItemWidget(item, nullptr);
            delete ui->m_playfileList->takeItem(row);
            // The removed entries are freed when dead goes out of scope at the end, after the open
            // views and ForgetDeletedEntries have been told of them.
            dead.emplace_back(f);
        }
    }
    for (int v = 0; v < kPlayerViews; ++v)
        if (ViewState(v) & LXSTATE_OPEN)
            pc->DeleteFile(m_panel, v, &removed);
    ForgetDeletedEntries(flags);
    ui->m_playfileList->verticalScrollBar()->setValue(scroll);
}

void MainWindow::OnItemDeleted(QModelIndex index)
{
    const int row = index.row();
    QListWidgetItem* item = row < 0 ? nullptr : ui->m_playfileList->item(row);
    if (!item || !RowEntry(row))
        return;
    DeleteRows({item});
}

// A linear scan that returns the first row with the same URL, or -1 for none or for a null URL.
int MainWindow::FindRowByUrl(const char* url) const
{
    if (!url)
        return -1;
    for (int i = 0; i < ui->m_playfileList->count(); ++i) {
        const CLxFile* f = RowEntry(i);
        if (f && CLxString::IsEqual(f->url.GetBuffer(), url))
            return i;
    }
    return -1;
}

// Clears view idv's flag on the row playing its URL. It returns -1 when the view has no URL or no
// row matches.
int MainWindow::ClearRowPlayState(int idv)
{
    CLxString url;
    CPlayControler::GetInstance()->GetViewUrl(idv, &url);
    if (url.IsEmpty())
        return -1;
    const int row = FindRowByUrl(url.GetBuffer());
    if (row < 0)
        return -1;
    ui->m_playfileList->SetItemFlag(row, unsigned(idv), false);
    NELTA_LOG(NELTA_DBG_DETAIL, "view %d leaves row %d", idv, row);
    return 0;
}
