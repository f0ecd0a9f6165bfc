#pragma once

#include "SysConfigPage.h"

// Row 1: the folders and naming rules of recordings and pictures.
class FileConfig : public SysConfigPage
{
    Q_OBJECT
public:
    FileConfig(int type, SysConfig* dialog);

    void Activate() override;
    void CheckUnsaved(bool notify) override;
    void UpdateUi(LxC::Option* record) override;
    void UpdateOption(LxC::Option* record) override;

public slots:
    void OnVideoPathPbClicked();
    void OnImgPathPbClicked();

private:
    // The chosen folder with "/" separators; empty when the user cancelled.
    QString AskFolder();
};
