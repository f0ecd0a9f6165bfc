#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace INFRA
{

class WindowDragger;

// How a frameless dialog runs: modeless, modal to its parent window, or modal to the application.
enum ShowModal {
    ShowModeless = 0,
    ShowWindowModal = 1,
    ShowApplicationModal = 2,
};

// Base of the family's own windows.
class NeltaPermWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NeltaPermWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~NeltaPermWidget() override;
};

// A window without a system frame: its own title bar (icon, title, close button; minimise and
// maximise buttons when the flags ask for them) above one main widget. Dragged by its title bar,
// resized from its edges when resizable.
class FramelessForm : public NeltaPermWidget
{
    Q_OBJECT
public:
    // Movement modes: 0 dragged by the title bar (default), 1 stays where it is put.
    enum MovementMode {
        MoveByTitleBar = 0,
        MoveNone = 1,
    };

    explicit FramelessForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FramelessForm() override;

    // Replaces the main widget (the old one is deleted); stretch: the widget fills the content area,
    // else it keeps its size hint and is centred.
    void SetMainWidget(QWidget* widget, bool stretch = true);
    // The content area forms are built on; an empty widget until SetMainWidget.
    QWidget* GetMainWidget() const;

    void SetTitle(const QString& title);
    QString GetTitle() const;
    void SetTitleIcon(const QIcon& icon);
    QWidget* GetTitleBar() const;

    void SetResizable(bool resizable);
    bool IsResizable() const;
    void SetMovementMode(int mode);
    int GetMovementMode() const;

    // A style sheet for this window and everything inside it.
    void SetCascadingStyle(const QString& styleSheet);

protected:
    // Called by the title bar's close button; closes the window.
    virtual void OnCloseButton();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

    QVBoxLayout* ContentLayout() const;

private:
    Qt::Edges EdgesAt(const QPoint& pos) const;
    void UpdateMaximizeButton();

    QWidget* m_titleBar = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_minButton = nullptr;
    QToolButton* m_maxButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QWidget* m_mainWidget = nullptr;
    bool m_resizable = false;
    int m_movementMode = MoveByTitleBar;
    WindowDragger* m_dragger = nullptr;
    Qt::Edges m_resizeEdges;
    QRect m_resizeStart;
    QPoint m_resizeOrigin;
};

} // namespace INFRA
