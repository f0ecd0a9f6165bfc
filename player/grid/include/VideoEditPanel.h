// Built into NeltaPlayer and tested, but no window opens it yet.
#pragma once

#include "VideoPanel.h"

namespace INFRA
{

// The panel in edit mode: cells under the selection frame can be merged into one, and the plain
// grid restored.
class VideoEditPanel : public VideoPanel
{
    Q_OBJECT

public:
    explicit VideoEditPanel(QWidget* parent = nullptr);

    // The area whose cells a merge joins, in the panel's coordinates; whoever drives the edit
    // sizes and shows it.
    QWidget* SelectionFrame() const { return m_selection; }

signals:
    void SignalSaveLayout();

public slots:
    void OnGridMerge();
    void OnCancelGridMerge();
    void OnSave();
    void OnRestore();
    bool IsEditMode() override;

private:
    void HideSelection();

    QWidget* m_selection = nullptr;
};

} // namespace INFRA
