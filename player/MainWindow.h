#pragma once

#include "CLxObject.h"
#include "CLxTime.h"
#include "LxCoreDefs.h"
#include "PlayerViewState.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AddDiskFile;
class AddUrl;
class About;
class BackupManager;
class CLxFile;
class CLxFileDescList;
class CLxList;
class ILxCallback;
class MissingFiles;
class QAction;
class QListWidgetItem;
class QMenu;
class QSizeGrip;
class Setting;

namespace Ui
{
class MainWindow;
}

// NeltaPlayer's one window: the play list, the 16-view panel and its controls.
class MainWindow : public QMainWindow, public CLxObject
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The command-line argument: a local path taken as written (relative to where the player started).
    void OpenCommandLineFile(const char* arg);
    // Names of the command line or of a later start (absolute paths): taken as a drop takes them, and when none
    // of them could be added the information line says why.
    void OpenCommandLineNames(const QStringList& paths);
    void CenterDialog(QWidget* dialog);

    static bool IsPlayableSuffix(const QString& suffix);
    // Appends the engine descriptor of a local file to list; false when the path is too long for the engine.
    static bool MakeLocalFileDesc(const QString& path, CLxFileDescList* list);
    // Whether name matches the search text: "*"-separated words in this order, case ignored.
    static bool MatchesSearch(const QString& name, const QString& text);
    // The URL without user and password, for log lines.
    static QByteArray RedactUrl(const QByteArray& url);
    // Why a file cannot play, in the operator's words for the causes the engine tells apart (LXFAIL_*), else in
    // the engine's.
    static QString FailureText(int cause, const QString& engineText);
    // Why a stream is away or refused (LxStreamReason), in the operator's words.
    static QString ReasonText(int reason);
    // One notice of the files a road that adds files refused: pairs of path and reason, grouped by reason.
    static QString RefusalText(const QList<QPair<QString, QString>>& refused);
    // How a refused file is named to the operator: its name, every character shown.
    static QString RefusedName(const QString& path);
    // The monotonic clock the stream countdown reads, in ms (a test drives its own).
    void SetClock(std::function<qint64()> nowMs);

    int PlayRow(int row);
    int OpenRowInView(int view, int row);
    int StopView(int view);
    int SeekToSecond(int seconds);
    int FindRowByUrl(const char* url) const;
    int ClearRowPlayState(int idv);
    int FindViewByPlayer(LXHANDLE panel, LXHANDLE player) const;
    LXHANDLE Panel() const { return m_panel; }
    // One bit per view that plays, view 0 lowest.
    uint32_t PlayingViews() const;
    void AddToPlayList(CLxFileDescList* list);
    // Adds the recordings among paths; what it refuses is added to refused (when given), and all of refused is told
    // in one notice. How many it took.
    int AddLocalPaths(const QStringList& paths, bool play, QList<QPair<QString, QString>>* refused = nullptr);
    // A drop's road: files, and the files of folders; names that are not there are refused. How many it took.
    int AddDroppedPaths(const QStringList& paths, bool play, QList<QPair<QString, QString>>* refused = nullptr);
    // The files of a folder (not its folders), by name.
    static QStringList FolderFiles(const QString& folder);
    void TakeSnapshot(int idv);
    void CutClip(int idv);
    void LocateGlobalTime(int idv);
    void LocateTimeStamp(int idv);
    void ShowFileInfo(int idv);
    void ClearPlayList(const char* listName);

signals:
    void onViewSel(int idv);
    void onRightViewSel(int idv, QPoint pos);
    void onCutDone(uint cmd, QByteArray src, QByteArray path);
    void onHandoffFile(int idv, QString Url);
    void onLoginResult(int idv, QString Url, uint error);
    // Before onLoginResult of a stream refused for good, with why (LxStreamReason).
    void onStreamRefused(int idv, QString url, int reason);
    void onFileFailed(int idv, QString url, int cause, QString reason);
    void onStreamLost(int idv, QString url, int attempt, int delayMs, int reason);

public slots:
    void OnMenuBasicTriggered(QAction* action);
    void OnMenuLangTriggered(QAction* action);
    void OnMenuAddFilesTriggered(QAction* action);
    void OnMenuListRightTriggered(QAction* action);
    void OnMenuViewRightTriggered(QAction* action);
    void OnMenuPlayControlTriggered(QAction* action);
    void OnMenuAspectRatioTriggered(QAction* action);
    void OnDiskFileAdd(void* list);
    void OnUrlAdd(void* url);
    void OnCutDone(uint cmd, QByteArray src, QByteArray path);
    void OnStickSel(uint stick);
    void OnPlayfileHandoff(int idv, QString Url);
    void OnLoginResult(int idv, QString Url, uint error);
    void OnStreamRefused(int idv, QString url, int reason);
    void OnViewWindowSel(int idv);
    void OnViewRightSel(int idv, QPoint pos);
    void OnSplitWindow1Clicked();
    void OnSplitWindow4Clicked();
    void OnSplitWindow9Clicked();
    void OnSplitWindow16Clicked();
    void on_btnAddFiles_clicked();
    void on_btnClose_clicked();
    void on_btnMax_clicked();
    void on_btnMin_clicked();
    void on_btnStick_clicked();
    void on_btnBasicMenu_clicked();
    void on_btnClearList_clicked();
    void on_btnListMode_clicked();
    void on_sliderProgress_sliderReleased();
    void on_sliderProgress_sliderPressed();
    void on_sliderProgress_sliderMoved(int position);
    void OnSliderVoiceValueChanged(int value);
    void on_btnPlayorPause_clicked();
    void on_btnStop_clicked();
    void on_btnFrame_clicked();
    void on_btnFaster_clicked();
    void on_btnSlower_clicked();
    void on_btnSplit_clicked();
    void on_btnFullScreen_clicked();
    void on_btnVoice_clicked();
    void on_btnHide_clicked();
    void on_btnFilter_clicked();
    void on_btnSearch_clicked();
    void on_btnSnap_clicked();
    void on_btnCut_clicked();
    void on_m_playfileList_clicked(QModelIndex index);
    void on_m_playfileList_doubleClicked(QModelIndex index);
    void on_m_playfileList_customContextMenuRequested(QPoint pos);
    void OnItemDeleted(QModelIndex index);
    void OnBackupManagerClicked();

private slots:
    void OnFileFailed(int idv, QString url, int cause, QString reason);
    void OnStreamLost(int idv, QString url, int attempt, int delayMs, int reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class MainWindowTest;

    void InitControls();
    void CreateDialogs();
    void RetranslateTexts();
    void RestorePlayList();
    void AppendListRows(CLxList* entries);
    void AddLocalFiles();
    // Tells in one notice what a road that adds files refused; nothing when it refused nothing.
    void ShowRefusals(const QList<QPair<QString, QString>>& refused);
    // Marks the rows of a restored list whose local file is gone; the stats run off the GUI thread.
    void CheckRestoredFiles();
    void MarkGoneFiles(const QStringList& urls);
    void AddLocalFolder();
    void ShowAddDiskFile();
    void ShowAddUrl();
    void DeleteRows(const QList<QListWidgetItem*>& items);
    // Asks, then deletes the selected rows as the list menu's Delete does.
    void DeleteSelectedRows();
    // The player's own keys; false for a key it leaves to Qt.
    bool PlayerKey(QKeyEvent* event);
    // A frame step (forward only) in a paused view, a short seek in a playing one.
    void StepOrSeek(bool forward);
    void ForgetDeletedEntries(quint64 flags);
    CLxFile* RowEntry(int row) const;
    CLxFile* ViewEntry(int view);
    unsigned ViewState(int view);
    void ToggleMaximized();
    void Repolish(QWidget* widget, const char* property, const char* value);
    void SetListModeLook(uint32_t mode);
    void SplitWindow(int count);
    void handlePlaySliderPerSec(int view);
    void UpdateInfoLine(int view);
    void ShowViewControls(int view, int kind);
    void ResetPlayButtons();
    void ResetProgress();
    void EnablePlayButtons(bool on);
    void EnableProgress(bool on);
    void StepFrame(int view);
    void SlowerInView(int view);
    void SetPlayButton(bool playing);
    void SeekViewTo(int idv, const CLxTime& time);
    void FinishRowOpen(int view, int row, int kind);
    void ShowPendingNotices();
    // Tells once of the files the settings' load could not read whole, and where their originals are.
    void NoticeDamagedFiles();
    // Tells once of the empty files an interrupted save left and the start kept, naming each.
    void NoticeKeptFiles();
    QString ViewName(int view) const;
    // What the information line says of a stream that is away, refused or just back; empty otherwise.
    QString StreamText(int view) const;
    // A view opens something else or is stopped: what it told of its stream goes.
    void ClearStreamNotice(int view);
    // Each second: the selected view's countdown, and "Stream back" once it is old news.
    void TickStreamNotices(int selected);

    static int PanelCallback(void* context, unsigned code, void* sender, void* param1, void* param2);
    static int TaskCallback(void* context, unsigned code, void* sender, void* param1, void* param2);
    // Unplayable files and dropped streams, told from the engine's threads.
    static void PlaybackEvent(MainWindow* window, unsigned code, void* sender, void* param1);

    uint32_t m_stickMode = 0;
    uint32_t m_listMode = 0;
    bool m_progressHeld = false;
    int m_menuView = -1;
    LXHANDLE m_panel = nullptr;
    bool m_playAfterAdd = false;
    QList<QListWidgetItem*> m_selectedItems;
    int m_timerId = 0;
    QStringList m_pendingNotices;
    bool m_noticeShown = false;
    std::unique_ptr<MissingFiles> m_missingFiles;
    std::function<qint64()> m_nowMs;
    Ui::MainWindow* ui = nullptr;
    AddDiskFile* m_addDiskFile = nullptr;
    AddUrl* m_addUrl = nullptr;
    Setting* m_setting = nullptr;
    About* m_about = nullptr;
    BackupManager* m_backupManager = nullptr;
    QSizeGrip* m_sizeGrip = nullptr;
    // The views' listener, owned here; m_panelCallback is what the views are given.
    std::unique_ptr<ILxCallback> m_panelListener;
    ILxCallback* m_panelCallback = nullptr;
    // Hears exports on the GUI thread; taken off every export when the window goes.
    std::unique_ptr<ILxCallback> m_taskCallback;
    QMenu* m_splitMenu = nullptr;
};
