#pragma once

#include "SysConfigPage.h"

class QComboBox;

// Row 2: where recordings are searched, how far before an event playback starts, and switches.
class PlaybackConfig : public SysConfigPage
{
    Q_OBJECT
public:
    PlaybackConfig(int type, SysConfig* dialog);

    void Activate() override;
    void CheckUnsaved(bool notify) override;
    void UpdateUi(LxC::Option* record) override;
    void UpdateOption(LxC::Option* record) override;

    // Prior-play seconds and the item that stands for them (any other value is the last item).
    static int PriorPlayIndex(int seconds);
    static int PriorPlaySeconds(int index);
    // The record format box of the playback and video pages: "mp4", "orv", "avi" with their codes; a
    // code no item has leaves the selection; no selection reads 0.
    static void FillRecordFormats(QComboBox* combo);
    static void SelectRecordFormat(QComboBox* combo, int format);
    static int CurrentRecordFormat(const QComboBox* combo);

signals:
    void searchLocationChanged(int index);

public slots:
    void setSearchLocation(int index);
};
