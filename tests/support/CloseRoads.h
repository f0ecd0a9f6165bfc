#pragma once

#include <QEvent>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest>

// Whether each close event a window got came from outside Qt's own calls, as the window manager's do.
class CloseSpy : public QObject
{
public:
    QList<bool> spontaneous;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            spontaneous << event->spontaneous();
        return false;
    }
};

// The ways a desktop window is closed, as a test drives them: the close button of the window's own title bar
// ("BtnClose"), the window manager's close (its WM_DELETE_WINDOW reaches Qt as a spontaneous close event of the
// window, which QWindow::close delivers the same way), and Alt+F4 where no window manager takes the key for itself.
inline QStringList CloseRoads()
{
    return {QStringLiteral("close button"), QStringLiteral("window manager"), QStringLiteral("Alt+F4")};
}

// A _data table of one column, "road", with a row for each way.
inline void AddCloseRoadRows()
{
    QTest::addColumn<QString>("road");
    for (const QString& road : CloseRoads())
        QTest::newRow(qPrintable(road)) << road;
}

// Closes window the named way; false when that way cannot be taken (no button, no native window, not active).
inline bool CloseBy(QWidget* window, const QString& road)
{
    if (road == QLatin1String("close button")) {
        auto* button = window->findChild<QPushButton*>(QStringLiteral("BtnClose"));
        if (!button || !button->isVisible())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    if (road == QLatin1String("window manager")) {
        QWindow* handle = window->windowHandle();
        if (!handle)
            return false;
        handle->close();
        return true;
    }
    // A window shortcut reaches only the active window.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focus, Qt::Key_F4, Qt::AltModifier);
    return true;
}
