#pragma once

// Conversions between the store's records and the family's descriptor types.

#include "LxFSStore.h"

class CLxFileDesc;
class CLxTime;
class ILxFSSearchParam;
struct tag_LXFILEAVINFO;

// An empty bound stays open.
LxFSQuery LxFSQueryFromParam(const ILxFSSearchParam& param);
void LxFSFoundToAVInfo(const LxFSFound& found, tag_LXFILEAVINFO* info);
// Fills a descriptor: the record's fields, its disk-record URL and its file name.
void LxFSFoundToFileDesc(const LxFSFound& found, CLxFileDesc* desc);
