/*
 * A constructor that only copies each argument into the member of the same name. It covers the
 * icon paths and pixmaps for the normal, hover and pressed states, size, frames, spacing,
 * alignment, visible role, the disabled and checked flags, and a tool tip.
 */
#include "ActionInfo.h"

ActionInfo::ActionInfo(const QString& iconPath, const QString& hoverIconPath, const QString& pressedIconPath,
                       const QPixmap& icon, const QPixmap& hoverIcon, const QPixmap& pressedIcon, int size, int frames,
                       int spacing, bool alignRight, int visibleRole, bool disabled, bool checked,
                       const QString& toolTip)
    : iconPath(iconPath), hoverIconPath(hoverIconPath), pressedIconPath(pressedIconPath), icon(icon),
      hoverIcon(hoverIcon), pressedIcon(pressedIcon), size(size), frames(frames), spacing(spacing),
      alignRight(alignRight), visibleRole(visibleRole), disabled(disabled), checked(checked), toolTip(toolTip)
{
}
