#pragma once

class CLxFileDescList;

// One call of the engine's search reader: appends at most count descriptors; 0 while it delivers,
// -3 at the end, another negative code on failure.
using MediaSearchNextFn = int (*)(void* handle, CLxFileDescList* list, int count);

// Reads an open media search in batches of 256 until it ends. Returns 0 at the normal end, else the
// engine's error code; reading stops at the first error, whatever its value.
int ReadMediaSearch(void* handle, CLxFileDescList* found, MediaSearchNextFn next);
