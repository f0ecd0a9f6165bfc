#pragma once

#include "FrameMailbox.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace lxcore
{

// The child widget a player paints into. It covers its host widget, lets mouse events through to it,
// and paints the last picture the player thread handed over, centred on the background colour.
class VideoSurface : public QWidget
{
public:
    explicit VideoSurface(QWidget* host);
    ~VideoSurface() override;

    std::shared_ptr<FrameMailbox> Mailbox() const { return m_mailbox; }
    void SetHost(QWidget* host);
    void SetBackground(const QColor& color);
    void Clear();
    bool HasPicture() const { return !m_image.isNull(); }
    // Called on the GUI thread after each painted picture.
    void SetDrawnHook(std::function<void()> hook) { m_drawn = std::move(hook); }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void FollowHost();

    std::shared_ptr<FrameMailbox> m_mailbox;
    QImage m_image;
    // The picture in m_image has not been painted yet.
    bool m_fresh = false;
    QColor m_background = Qt::black;
    std::function<void()> m_drawn;
};

} // namespace lxcore
