/*
 * Drains an open engine media search into one list in fixed batches, and reports the normal end as
 * success.
 */
#include "DalixSearch.h"

#include "LxCore.h"

namespace
{
constexpr int kSearchBatch = 256;
}

int ReadMediaSearch(void* handle, CLxFileDescList* found, MediaSearchNextFn next)
{
    int result = 0;
    do {
        result = next(handle, found, kSearchBatch);
    } while (result >= 0);
    return result == LXSEARCH_END ? 0 : result;
}
