#pragma once

#include "ui_DownLoadItemWidget.h"

#include <QWidget>

#include <cstdint>

class AutoPushButton;
class QAction;
class QHBoxLayout;
class QLabel;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class autoFitLabel;

// One row of the download queue: the task's name, progress and speed line, and buttons that the queue
// dialog acts on through the row's signals. It keeps only its task's id and draws what the dialog hands it.
class DownLoadItemWidget : public QWidget
{
    Q_OBJECT

public:
    // What a row draws: a waiting, running, written or failed download.
    enum RowState { RowWaiting = 0, RowRunning = 1, RowDone = 2, RowFailed = 3 };

    using Form = Ui::DownLoadItemWidget;

    explicit DownLoadItemWidget(QWidget* parent = nullptr);
    ~DownLoadItemWidget() override;

    void SetTaskId(int id) { m_taskId = id; }
    int GetTaskId() const { return m_taskId; }
    int GetState() const { return m_state; }
    void SetItem(QListWidgetItem* item) { m_item = item; }
    QListWidgetItem* GetItem() const { return m_item; }

    void SetTitle(const QString& text);
    void SetProgress(int value);
    void SetState(int state);
    // The failed state, with the reason in the speed line.
    void SetFailed(const QString& reason);
    void SetOrderButtonsVisible(bool visible);
    void UpdateSpeedText(unsigned bitrate, uint64_t doneBytes, uint64_t totalBytes, uint64_t secondsLeft);

    // The parts of the speed line.
    static QString SpeedText(unsigned bitrate);
    static QString SizeText(uint64_t bytes);
    static QString TimeLeftText(uint64_t seconds);

    Form* ui = nullptr;

signals:
    void signal_stopDown();
    void signal_delTask();
    void signal_showFile();
    void signal_playfile();
    void signal_orderUp();
    void signal_orderDown();
    void signal_quicktop();
    void signal_clear();

public slots:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void OnMenuTriggered(QAction* action);

private:
    int m_taskId = 0;
    int m_state = 0;
    QListWidgetItem* m_item = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_actQuickTop = nullptr;
    QAction* m_actClearAll = nullptr;
};
