#pragma once

#include "SysConfigPage.h"

namespace LxC
{
struct CommonOption;
}

// Row 0: log keeping, start with the last state, run at log-on and the view opened full screen.
class CommonConfig : public SysConfigPage
{
    Q_OBJECT
public:
    CommonConfig(int type, SysConfig* dialog);

    void Activate() override;
    int Save() override;
    void CheckUnsaved(bool notify) override;
    void UpdateUi(LxC::Option* record) override;
    void UpdateOption(LxC::Option* record) override;

    // The views of a view list ("id/name|…"): entries that are not exactly "id/name" are skipped.
    static QList<QPair<unsigned, QString>> ParseViewList(const QByteArray& list);
    // The full-screen view the page shows and would save for a record.
    static unsigned ShownFullScreenView(const LxC::CommonOption& record);

public slots:
    void OnFullscreenPreview();
    void OnSelectPreview(int index);
};
