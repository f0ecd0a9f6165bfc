#include "DalixPlayback.h"

#include "NeltaCore.h"

void PlayRecordFile(QWidget* parent, INeltaData* row)
{
    NeltaDBG_Printf_f(0x7fff, 1, __FUNCTION__, "record-file player not available (row %u)", row ? row->GetID() : 0u);
}
