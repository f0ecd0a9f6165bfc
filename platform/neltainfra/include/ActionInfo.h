#pragma once

#include <QPixmap>
#include <QString>

// One action button drawn in a table cell. The delegate reports a click with the button's
// position in its list.
struct ActionInfo {
    ActionInfo(const QString& iconPath = QString(), const QString& hoverIconPath = QString(),
               const QString& pressedIconPath = QString(), const QPixmap& icon = QPixmap(),
               const QPixmap& hoverIcon = QPixmap(), const QPixmap& pressedIcon = QPixmap(), int size = 20,
               int frames = 1, int spacing = 4, bool alignRight = false, int visibleRole = -1, bool disabled = false,
               bool checked = false, const QString& toolTip = QString());

    // Pictures by resource path; a pixmap given directly wins over its path. Empty hover or
    // pressed pictures fall back to the normal one.
    QString iconPath;
    QString hoverIconPath;
    QString pressedIconPath;
    QPixmap icon;
    QPixmap hoverIcon;
    QPixmap pressedIcon;
    // Edge of the square button in pixels.
    int size;
    // States side by side in the picture: normal, hover, pressed, disabled (1: one picture for all).
    int frames;
    // Gap before each button in pixels.
    int spacing;
    // Buttons start at the cell's right edge instead of its left one.
    bool alignRight;
    // With a role (>= 0) the button shows only on rows whose data under that role is true.
    int visibleRole;
    // Drawn dimmed and not clickable.
    bool disabled;
    // Drawn pressed.
    bool checked;
    QString toolTip;
};
