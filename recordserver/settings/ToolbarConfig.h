#pragma once

#include "SysConfigPage.h"

#include <QVector>

class QCheckBox;

// Row 5 (hidden in the list): the window toolbar at start-up and the buttons of the preview and playback
// toolbars.
class ToolbarConfig : public SysConfigPage
{
    Q_OBJECT
public:
    ToolbarConfig(int type, SysConfig* dialog);

    void Activate() override;
    int Save() override;
    void CheckUnsaved(bool notify) override;
    void UpdateUi(LxC::Option* record) override;
    void UpdateOption(LxC::Option* record) override;

    // Button ids of the two toolbars, in box order.
    static const QVector<int>& PreviewIds();
    static const QVector<int>& PlaybackIds();
    // The ids of a list that have a box, in box order: what the page shows and saves.
    static QVector<int> Shown(const QVector<int>& ids, const QVector<int>& boxIds);

private:
    QVector<QCheckBox*> m_previewBoxes;
    QVector<QCheckBox*> m_playbackBoxes;
};
