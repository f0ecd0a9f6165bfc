// Built into DalixServer and tested, but no window opens it yet (only PageRecordServerConfig would).
#pragma once

#include "FrameLessDialog.h"

class DownLoadItemWidget;
class DownloadRecManager;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;

// The download queue: one row per shown task of the download manager, which runs the queue one task at a time;
// the dialog reorders and removes tasks and draws what the manager reports. Each task is ticked by its own timer,
// and the rows are drawn again as soon as a download ends.
class DownLoadDialog : public INFRA::FrameLessDialog
{
    Q_OBJECT

public:
    explicit DownLoadDialog(QWidget* parent = nullptr);
    ~DownLoadDialog() override;

    bool IsDownloading() const;
    int GetWholeProgress() const;

    // The row tick interval.
    void SetTickInterval(int ms) { m_tickMs = ms; }

    QLabel* label_noTask = nullptr;
    QListWidget* listWidget = nullptr;

signals:
    void signal_hideDownLoadDialog();
    void signal_showwholeprogress(int progress);
    void SignalDeviceKeyChanged(uint devid, QString key);

public slots:
    void slotDownloadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void slotDownloadStop();
    void checkIsHaveTask();
    void slotDelItemAndTask();
    void slotShowFile();
    void slotPlayFile();
    void slotOrderUp();
    void slotOrderDown();
    void SlotQuickTop();
    void SlotClearAll();
    void contextMenuEvent(QContextMenuEvent* event) override;
    void MenuTriggered(QAction* action);
    void OnDevKeyChanged(uint devid, QString key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    DownLoadItemWidget* RowAt(int index) const;
    DownLoadItemWidget* SenderRow() const;
    DownLoadItemWidget* RowOfTask(int id) const;
    // One tick of the task by the manager, drawn.
    void TickTask(int id);
    // Every row draws the task at its place in the manager's order, as the manager reports it; a failure not told
    // yet is told.
    void DrawRows();
    void AddRow(int taskId);
    void ConnectRow(DownLoadItemWidget* row);
    void DisconnectRow(DownLoadItemWidget* row);
    void DropRow(QListWidgetItem* item);
    // Moves the sending row's task step places (-1 up, 1 down).
    void MoveSenderTask(int step);
    void SelectTask(int id);

    DownloadRecManager* m_manager = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_actClearAll = nullptr;
    int m_tickMs = 1000;
};
