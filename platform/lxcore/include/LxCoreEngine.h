#pragma once

// Start and release of the media engine. Players and panels work without Initialize as well;
// Invalidate closes whatever is still open.
int LxCoreInitialize(const char* configFile);
int LxCoreInvalidate();
