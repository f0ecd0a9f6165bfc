#pragma once

#include "DialogFrame.h"

#include <QDialog>
#include <cstdint>

class CLxFileDescList;
class ILxFSSearchParam;
class QAbstractButton;
class QPushButton;
namespace Ui
{
class AddDiskFile;
}

// Searches a recorder disk for the recordings of a time range and of chosen channels.
class AddDiskFile : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kChannels = 64;
    // Codes of the dialog's own checks, beside the engine's (0 success, -3 nothing more found, -9 bad argument).
    static constexpr int kNoSearchObject = -9;
    static constexpr int kBadTimeRange = 100;
    static constexpr int kNoChannel = 101;
    static constexpr int kDamagedDisk = 102;

    explicit AddDiskFile(QWidget* parent = nullptr);
    ~AddDiskFile() override;

    // 0 when at least one searchable disk is listed, -1 otherwise; disks whose index is damaged are listed after
    // the others, marked as such.
    int RefreshDisks();
    // Whether the chosen disk is one whose index cannot be read.
    bool IsDamagedDiskChosen() const;
    uint64_t GetCheckedChannelMask() const;
    // Mounted drives that carry a recorder index at their root.
    static QStringList RecorderDriveRoots();

signals:
    // filelist is the dialog's CLxFileDescList, valid until the next successful search.
    void onAddDiskFile(void* filelist);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void on_btnClose_clicked();
    void on_btnRefresh_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnChannalAll_clicked();
    void OnDiskActivated(int index);

private:
    void CheckRecorderDrive(const QString& root);
    void InitControls();
    void RetranslateTexts();
    void FitChannelButtons();
    // The listed disks' texts in the language and direction in use.
    void ShowDiskTexts();
    void SetControlsEnabled(bool enabled);
    void SetChannelButtonsEnabled(bool enabled);
    void SetAllChannelsChecked(bool checked);
    void OnChannelClicked(int channel);
    int BuildSearchParam(ILxFSSearchParam* param);
    int SearchDiskFiles(CLxFileDescList* list);

    Ui::AddDiskFile* ui;
    QPushButton* m_channels[kChannels] = {};
    PlayerDialog::TitleDrag m_drag;
    CLxFileDescList* m_fileList;
};
