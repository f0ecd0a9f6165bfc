#pragma once

#include "CLxTime.h"
#include "DialogFrame.h"

#include <QDialog>
#include <cstdint>

class QAbstractButton;
namespace Ui
{
class FileInfo;
}

// What the main window tells of a play-list entry; filePath is empty for anything but a local file.
struct FileInfoParam {
    QString name;
    QString filePath;
    CLxTime start;
    CLxTime end;
    uint8_t videoCodec = 0;
    uint8_t audioCodec = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int32_t frameRate = -1;
    uint64_t length = 0;
};

// The properties of the recording in the selected view.
class FileInfo : public QDialog
{
    Q_OBJECT

public:
    explicit FileInfo(QWidget* parent = nullptr);
    ~FileInfo() override;

    void SetFileInfo(FileInfoParam info);

    static QString CodecName(uint8_t code);
    static QString FormatLength(uint64_t bytes);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnClose_clicked();
    void on_btnOpen_clicked();

private:
    void RetranslateTexts();

    Ui::FileInfo* ui;
    PlayerDialog::TitleDrag m_drag;
    QString m_filePath;
};
