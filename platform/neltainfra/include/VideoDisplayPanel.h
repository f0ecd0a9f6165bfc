// Who uses it: DalixServer's record player (PlayerWidget) and RecordServerPlayback; NeltaPlayer draws on lxpanel.
#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QWidget>

class QGridLayout;

namespace INFRA
{

// One view of a video panel. Its player window (GetPlayerWnd) is the widget a media engine draws
// into: on this platform the handle is the view's canvas QWidget*; an engine hands it frames with
// PresentFrame, from any thread (QMetaObject::invokeMethod by name also works).
class VideoGrid : public QWidget
{
    Q_OBJECT
public:
    explicit VideoGrid(int index, QWidget* parent = nullptr);
    ~VideoGrid() override;

    int GetIndex() const;
    void* GetPlayerWnd() const;
    QWidget* GetCanvas() const;

    // Hands the view's painting to a player (frames from PresentFrame are drawn); null takes it
    // back and the view shows its idle look.
    void DelegatePainting(void* player);
    void* GetDelegatePlayer() const;

    // Forgets the last frame and repaints the idle look (after playback stopped).
    virtual void ClearView();

    bool HasFrame() const;
    QImage LastFrame() const;

    void SetSelected(bool selected);
    bool IsSelected() const;

public slots:
    void PresentFrame(const QImage& frame);

signals:
    void clicked(int index);
    void doubleClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintCanvas();

    int m_index;
    QWidget* m_canvas = nullptr;
    void* m_player = nullptr;
    mutable QMutex m_frameLock;
    QImage m_frame;
    bool m_selected = false;
};

// A panel of rows x columns video views.
class VideoDisplayPanel : public QWidget
{
    Q_OBJECT
public:
    explicit VideoDisplayPanel(QWidget* parent = nullptr);
    ~VideoDisplayPanel() override;

    // Lays out rows x columns views (1 to 8 each). selectIndex: the view to select (-1: the first);
    // fullIndex: one view shown alone over the whole panel (-1: all views). Returns 0, -1 on bad sizes.
    virtual int SetGridLayout(int rows, int columns, int selectIndex = -1, int fullIndex = -1);
    int GetRows() const;
    int GetColumns() const;
    int GetGridCount() const;

    VideoGrid* GetIndexGrid(int index) const;
    // The player window of a view, or null.
    void* GetPlayerWnd(int index) const;
    int GetSelectedIndex() const;
    void SetSelectedIndex(int index);

signals:
    void gridSelected(int index);

private:
    QGridLayout* m_layout = nullptr;
    QList<VideoGrid*> m_grids;
    int m_rows = 0;
    int m_columns = 0;
    int m_selected = -1;
};

} // namespace INFRA
