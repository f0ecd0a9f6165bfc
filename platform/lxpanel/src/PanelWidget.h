// Who uses it: the views of an LxPanel, that is NeltaPlayer's main-window video.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace lxpanel
{

class PanelWidget;

// One view of the panel: background, border, the video-lost picture, an inner area the view's player draws into,
// and a line over it that says why its stream is away.
class ViewWidget : public QWidget
{
public:
    ViewWidget(PanelWidget* panel, int index);
    QWidget* Area() const { return m_area; }
    int Index() const { return m_index; }
    // Empty: no line.
    void SetNote(const QString& text);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    PanelWidget* m_panel;
    int m_index;
    void PlaceNote();

    QWidget* m_area;
    QLabel* m_note;
};

// The panel itself: a child of the host widget that lays its views out in a square grid.
class PanelWidget : public QWidget
{
public:
    PanelWidget(QWidget* host, int views);
    ~PanelWidget() override;

    int ViewCount() const { return static_cast<int>(m_views.size()); }
    ViewWidget* View(int index) const { return m_views[static_cast<size_t>(index)]; }
    // A count that leaves the selected view off screen selects the first view, raised as a click on it.
    void SetShown(int count);
    int Shown() const { return m_shown; }
    int Selected() const { return m_selected; }
    void Select(int index);
    void EnableRightSelect(int view, bool on);
    void SetColors(const QColor& back, const QColor& border, const QColor& selection);
    const QColor& Back() const { return m_back; }
    const QColor& Border() const { return m_border; }
    const QColor& Selection() const { return m_selection; }
    void SetLogo(const QPixmap& logo);
    const QPixmap& Logo() const { return m_logo; }
    void SetFullScreen(bool on);
    bool IsFullScreen() const { return m_fullScreen; }
    void SetPanelSize(int width, int height);
    QWidget* Host() const { return m_host; }

    void ViewPressed(int index, Qt::MouseButton button, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Arrange();
    // The top-level window that hears the panel's signals, null without a host.
    QWidget* Window() const;

    QPointer<QWidget> m_host;
    std::vector<ViewWidget*> m_views;
    std::vector<bool> m_rightSelect;
    int m_shown = 1;
    int m_selected = 0;
    bool m_fullScreen = false;
    QColor m_back = QColor(0x10, 0x10, 0x10);
    QColor m_border = QColor(0x30, 0x30, 0x30);
    QColor m_selection = QColor(0x20, 0xa0, 0xf0);
    QPixmap m_logo;
};

} // namespace lxpanel
