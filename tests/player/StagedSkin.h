#pragma once

#include "PlayListWidget.h"
#include "PlayerConfig.h"

#include <QApplication>
#include <QFile>
#include <QSettings>

// The player's staged look (its style sheet and play-list colours, from the source tree) on a test's widgets.
// NELTA_SOURCE_DIR names the source tree.
inline bool ApplyStagedStyleSheet()
{
    QFile qss(QStringLiteral(NELTA_SOURCE_DIR "/player/stage/data/skin/qss/picture.qss"));
    if (!qss.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    return true;
}

// The list's six colours as the staged custom.ini gives them, set on list; the normal text colour comes back.
inline QColor ApplyStagedListColors(PlayListWidget* list)
{
    QSettings custom(QStringLiteral(NELTA_SOURCE_DIR "/player/stage/data/skin/custom.ini"), QSettings::IniFormat);
    QList<QColor> c;
    for (const char* key :
         {"default_color", "select_color", "hover_color", "playing_color", "left_line_color", "bottom_line_color"})
        c << CPlayerConfig::ParseColor(custom.value(QStringLiteral("PlayList/") + key).toString());
    list->SetColors(c[0], c[1], c[2], c[3], c[4], c[5]);
    return c[0];
}
