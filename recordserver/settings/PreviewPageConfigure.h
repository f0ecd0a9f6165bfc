#pragma once

#include "SysConfig.h"

// The settings dialog with the playback page alone, without the page list.
class PreviewPageConfigure : public SysConfig
{
    Q_OBJECT
public:
    explicit PreviewPageConfigure(QWidget* parent = nullptr);
    ~PreviewPageConfigure() override;
};
