#pragma once

// Start and release of the media engine. Players and panels work without Initialize as well;
// Invalidate closes whatever is still open.
//
// configFile names the engine's configuration file ("FESKConfig.xml" beside the player), an XML file that lists
// recorder-disk folders the disk and media searches look at, besides the mounted volumes with an index.bin:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <FESKConfig>
//     <Disks>
//       <Disk>disks/demo1</Disk>      (a folder; a relative one is taken from the file's own folder)
//     </Disks>
//   </FESKConfig>
//
// Other elements are ignored; entities in a folder are resolved. A missing file lists no folders and is no error.
// Returns 0, LXERR_FORMAT when the file is not such XML (no folders are listed then), LXERR_OPEN when it cannot be
// read.
int LxCoreInitialize(const char* configFile);
int LxCoreInvalidate();
