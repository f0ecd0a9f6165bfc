#pragma once

#include "ui_DownLoadItemWidget.h"

#include <QWidget>

#include <cstdint>
#include <string>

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
// dialog acts on through the row's signals.
class DownLoadItemWidget : public QWidget
{
    Q_OBJECT

public:
    // Longest text a row keeps for its target, key and name, in bytes; a longer one is refused.
    static constexpr int kMaxText = 511;

    using Form = Ui::DownLoadItemWidget;

    explicit DownLoadItemWidget(QWidget* parent = nullptr);
    ~DownLoadItemWidget() override;

    void SetDeviceId(int id) { m_deviceId = id; }
    int GetDeviceId() const { return m_deviceId; }
    void SetChannel(int channel) { m_channel = channel; }
    int GetChannel() const { return m_channel; }
    void SetTarget(const char* target) { SetText(&m_target, target); }
    const char* GetTarget() const { return m_target.c_str(); }
    void SetKey(const char* key) { SetText(&m_key, key); }
    const char* GetKey() const { return m_key.c_str(); }
    void SetName(const char* name) { SetText(&m_name, name); }
    const char* GetName() const { return m_name.c_str(); }
    int GetState() const { return m_state; }
    void SetItem(QListWidgetItem* item) { m_item = item; }
    QListWidgetItem* GetItem() const { return m_item; }

    void SetTitle(const QString& text);
    void SetProgress(int value);
    void SetState(int state);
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
    static void SetText(std::string* field, const char* text);

    int m_deviceId = 0;
    int m_channel = -1;
    std::string m_target;
    std::string m_key;
    std::string m_name;
    int m_state = 0;
    QListWidgetItem* m_item = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_actQuickTop = nullptr;
    QAction* m_actClearAll = nullptr;
};
