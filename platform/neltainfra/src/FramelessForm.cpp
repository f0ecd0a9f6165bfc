/*
 * A top-level frameless window that draws its own title bar (icon, title, minimise, maximise,
 * close) above a content layout. The content layout holds one replaceable main widget.
 * WindowDragger moves the window by the title bar and maximises it on double-click. This class
 * resizes it from mouse events within a 5-pixel band at the edges. Press, move and release share
 * the resize state: the grabbed edges, the starting geometry and the starting global cursor
 * position. Subclasses add widgets below the main one through ContentLayout() and may override
 * OnCloseButton.
 */
#include "FramelessForm.h"

#include "InfraText.h"
#include "WindowDragger.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace INFRA
{

namespace
{
// kTitleHeight fixes the title bar's height in pixels. kResizeMargin is how close to an edge, in
// pixels, the cursor must be to resize.
constexpr int kTitleHeight = 30;
constexpr int kResizeMargin = 5;
} // namespace

NeltaPermWidget::NeltaPermWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

NeltaPermWidget::~NeltaPermWidget() = default;

FramelessForm::FramelessForm(QWidget* parent, Qt::WindowFlags flags)
    : NeltaPermWidget(parent, flags | Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FramelessForm"));
    setAttribute(Qt::WA_StyledBackground);
    // Mouse tracking delivers moves with no button held, which the edge cursors need.
    setMouseTracking(true);

    auto* outer = new QVBoxLayout(this);
    // The one-pixel margin leaves a strip of this form's own styled background around the
    // children.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("FramelessTitleBar"));
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setFixedHeight(kTitleHeight);
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(8, 0, 4, 0);
    titleLayout->setSpacing(4);
    m_iconLabel = new QLabel(m_titleBar);
    m_iconLabel->setObjectName(QStringLiteral("FramelessIcon"));
    m_iconLabel->hide();
    m_titleLabel = new QLabel(m_titleBar);
    m_titleLabel->setObjectName(QStringLiteral("FramelessTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    titleLayout->addWidget(m_iconLabel);
    titleLayout->addWidget(m_titleLabel, 1);

    auto makeButton = [this, titleLayout](const char* name, QStyle::StandardPixmap icon, const char* tip) {
        auto* button = new QToolButton(m_titleBar);
        button->setObjectName(QLatin1String(name));
        button->setAutoRaise(true);
        // NoFocus keeps title-bar clicks from taking keyboard focus from the content.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(InfraTr(tip));
        titleLayout->addWidget(button);
        return button;
    };
    m_minButton = makeButton("FramelessMinButton", QStyle::SP_TitleBarMinButton, "K9007_Minimize");
    m_maxButton = makeButton("FramelessMaxButton", QStyle::SP_TitleBarMaxButton, "K9008_Maximize");
    m_closeButton = makeButton("FramelessCloseButton", QStyle::SP_TitleBarCloseButton, "K9005_Close");
    // The minimise and maximise buttons show only if the caller's flags ask for them; the close
    // button always shows.
    m_minButton->setVisible(flags.testFlag(Qt::WindowMinimizeButtonHint));
    m_maxButton->setVisible(flags.testFlag(Qt::WindowMaximizeButtonHint));
    connect(m_minButton, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(m_maxButton, &QToolButton::clicked, this, [this] { isMaximized() ? showNormal() : showMaximized(); });
    connect(m_closeButton, &QToolButton::clicked, this, [this] { OnCloseButton(); });
    outer->addWidget(m_titleBar);
    m_dragger = new WindowDragger(this, m_titleBar);
    // A double-click on the title bar toggles maximise only while the maximise button is shown.
    m_dragger->SetDoubleClickArea(m_titleBar, [this] {
        if (!m_maxButton->isHidden())
            m_maxButton->click();
    });

    m_contentLayout = new QVBoxLayout();
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    outer->addLayout(m_contentLayout, 1);

    m_mainWidget = new QWidget(this);
    m_mainWidget->setObjectName(QStringLiteral("FramelessMainWidget"));
    m_contentLayout->addWidget(m_mainWidget, 1);
}

FramelessForm::~FramelessForm() = default;

// Null or the current widget is ignored. The old main widget is deleted, and the new one is
// reparented and inserted at index 0, so it stays above anything appended later. stretch false
// centres it at its own size instead of filling the space.
void FramelessForm::SetMainWidget(QWidget* widget, bool stretch)
{
    if (!widget || widget == m_mainWidget)
        return;
    if (m_mainWidget) {
        m_contentLayout->removeWidget(m_mainWidget);
        delete m_mainWidget;
    }
    m_mainWidget = widget;
    widget->setParent(this);
    if (stretch)
        m_contentLayout->insertWidget(0, widget, 1);
    else
        m_contentLayout->insertWidget(0, widget, 1, Qt::AlignCenter);
    widget->show();
}

QWidget* FramelessForm::GetMainWidget() const
{
    return m_mainWidget;
}

// Also sets the window title, so the system's window list shows the same text. The label uses
// plain-text format.
void FramelessForm::SetTitle(const QString& title)
{
    m_titleLabel->setText(title);
    setWindowTitle(title);
}

QString FramelessForm::GetTitle() const
{
    return m_titleLabel->text();
}

// A null icon hides the icon label.
void FramelessForm::SetTitleIcon(const QIcon& icon)
{
    m_iconLabel->setPixmap(icon.pixmap(16, 16));
    m_iconLabel->setVisible(!icon.isNull());
    setWindowIcon(icon);
}

QWidget* FramelessForm::GetTitleBar() const
{
    return m_titleBar;
}

// Turning resizing off clears the cursor, so a resize arrow does not stay on screen.
void FramelessForm::SetResizable(bool resizable)
{
    m_resizable = resizable;
    if (!resizable)
        unsetCursor();
}

bool FramelessForm::IsResizable() const
{
    return m_resizable;
}

// Any value other than MoveNone is stored as MoveByTitleBar.
void FramelessForm::SetMovementMode(int mode)
{
    m_movementMode = mode == MoveNone ? MoveNone : MoveByTitleBar;
    m_dragger->SetMovable(m_movementMode == MoveByTitleBar);
}

int FramelessForm::GetMovementMode() const
{
    return m_movementMode;
}

void FramelessForm::SetCascadingStyle(const QString& styleSheet)
{
    setStyleSheet(styleSheet);
}

void FramelessForm::OnCloseButton()
{
    close();
}

QVBoxLayout* FramelessForm::ContentLayout() const
{
    return m_contentLayout;
}

// Returns the edges within kResizeMargin of pos, given in widget coordinates. In a 400x300 window,
// (2, 298) gives left and bottom, a corner. A maximised or non-resizable form gives none.
Qt::Edges FramelessForm::EdgesAt(const QPoint& pos) const
{
    Qt::Edges edges;
    if (!m_resizable || isMaximized())
        return edges;
    if (pos.x() <= kResizeMargin)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (pos.y() <= kResizeMargin)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

// A left press near an edge starts a resize and is consumed. Each later move works from the
// geometry and global position saved here, not from the previous move, so the edges do not drift.
void FramelessForm::mousePressEvent(QMouseEvent* event)
{
    const Qt::Edges edges = EdgesAt(event->pos());
    if (event->button() == Qt::LeftButton && edges) {
        m_resizeEdges = edges;
        m_resizeStart = geometry();
        m_resizeOrigin = event->globalPos();
        event->accept();
        return;
    }
    NeltaPermWidget::mousePressEvent(event);
}

void FramelessForm::mouseMoveEvent(QMouseEvent* event)
{
    if (m_resizeEdges && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = event->globalPos() - m_resizeOrigin;
        QRect r = m_resizeStart;
        // Edges are clamped so the window never shrinks below the larger of its minimum size hint
        // and minimum size. If left is 100, right 500 and the minimum width 200, a 350-pixel drag
        // of the left edge stops at 300.
        const QSize minSize = minimumSizeHint().expandedTo(minimumSize());
        if (m_resizeEdges & Qt::LeftEdge)
            r.setLeft(qMin(r.left() + delta.x(), r.right() - minSize.width()));
        if (m_resizeEdges & Qt::RightEdge)
            r.setRight(qMax(r.right() + delta.x(), r.left() + minSize.width()));
        if (m_resizeEdges & Qt::TopEdge)
            r.setTop(qMin(r.top() + delta.y(), r.bottom() - minSize.height()));
        if (m_resizeEdges & Qt::BottomEdge)
            r.setBottom(qMax(r.bottom() + delta.y(), r.top() + minSize.height()));
        setGeometry(r);
        return;
    }
    const Qt::Edges edges = EdgesAt(event->pos());
    // Top-left and bottom-right corners use the falling diagonal cursor, the other two corners the
    // rising one.
    if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) || (edges & Qt::RightEdge && edges & Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if ((edges & Qt::RightEdge && edges & Qt::TopEdge) || (edges & Qt::LeftEdge && edges & Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    NeltaPermWidget::mouseMoveEvent(event);
}

// A release that ends a resize is consumed and clears the grabbed edges.
void FramelessForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_resizeEdges) {
        m_resizeEdges = Qt::Edges();
        return;
    }
    NeltaPermWidget::mouseReleaseEvent(event);
}

void FramelessForm::changeEvent(QEvent* event)
{
    // A window-state change swaps the maximise icon. A language change re-reads the tooltips,
    // which were translated once at construction.
    if (event->type() == QEvent::WindowStateChange)
        UpdateMaximizeButton();
    else if (event->type() == QEvent::LanguageChange) {
        m_minButton->setToolTip(InfraTr("K9007_Minimize"));
        m_maxButton->setToolTip(InfraTr("K9008_Maximize"));
        m_closeButton->setToolTip(InfraTr("K9005_Close"));
    }
    NeltaPermWidget::changeEvent(event);
}

// A maximised form shows the restore icon.
void FramelessForm::UpdateMaximizeButton()
{
    m_maxButton->setIcon(
        style()->standardIcon(isMaximized() ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton));
}

} // namespace INFRA
