#pragma once

#include "SysConfigPage.h"

// Row 3: snapshot format, display scale, quality, frame rate and the smart-rule display. Its save makes
// the players apply the display scale again.
class VideoConfig : public SysConfigPage
{
    Q_OBJECT
public:
    VideoConfig(int type, SysConfig* dialog);

    void Activate() override;
    void CheckUnsaved(bool notify) override;
    void UpdateUi(LxC::Option* record) override;
    void UpdateOption(LxC::Option* record) override;
};
