#pragma once

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace INFRA
{

class VideoPanelGrid;

// The video view of a cell. The player draws the cell's pictures into it; when none arrive it paints
// the video-lost picture or, for a cell with a stream record, three lines about the stream.
class GridView : public QWidget
{
public:
    explicit GridView(VideoPanelGrid* cell);
    ~GridView() override;

    // The view's own painting. The player draws through a child of the view, so switching the
    // view's Qt updates off would stop the pictures as well; this switches off only what the view
    // itself paints while frames arrive.
    void SetOwnPainting(bool on) { m_ownPainting = on; }
    bool OwnPainting() const { return m_ownPainting; }

    // The overlay as it would be painted now: its lines and their text boxes; empty when the view
    // paints no overlay (no cell, no player, video active or no data record).
    struct Overlay {
        QStringList lines;
        std::vector<QRect> boxes;
    };
    Overlay OverlayLines() const;

    // The picture shown for a cell whose player draws nothing (null when it failed to load).
    static const QImage& VideoLostPicture();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    VideoPanelGrid* Cell() const;

    bool m_ownPainting = true;
};

} // namespace INFRA
