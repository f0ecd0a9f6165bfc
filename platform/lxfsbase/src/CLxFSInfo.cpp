/*
 * Accessors that copy a disk's short name and a block's start and end times out through caller
 * pointers; a null pointer fails.
 */
#include "CLxFSBlockInfo.h"
#include "CLxFSDiskInfo.h"

#include "CLxString.h"

bool CLxFSDiskInfo::GetShortName(CLxString* name) const
{
    if (!name || m_shortName.empty())
        return false;
    return name->Copy(m_shortName.c_str()) == 0;
}

int CLxFSBlockInfo::GetTimeS(CLxTime* time) const
{
    if (!time)
        return -1;
    *time = m_timeS;
    return 0;
}

int CLxFSBlockInfo::GetTimeE(CLxTime* time) const
{
    if (!time)
        return -1;
    *time = m_timeE;
    return 0;
}
