/*
 * Runs the record-file player for one row as a modal dialog, with m_stopLocked set.
 */
#include "DalixPlayback.h"

#include "LxcPlayback.h"

void PlayRecordFile(QWidget* parent, INeltaData* row)
{
    LxCPlayer player(parent);
    player.m_playerWidget->m_stopLocked = 1;
    player.SetFileInfo(row);
    player.Play();
    player.exec(INFRA::ShowApplicationModal);
}
