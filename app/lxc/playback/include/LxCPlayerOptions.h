#pragma once

#include <QString>

// The client options the record-file player reads for snapshots: the picture folder of the file-save
// options and the capture picture format of the video options (0 JPEG, 1 BMP). Safe from any thread.
class LxCPlayerOptions
{
public:
    // Defaults to the user's picture folder.
    static QString GetPicturePath();
    static void SetPicturePath(const QString& folder);
    static int GetCapturePictureFormat();
    static void SetCapturePictureFormat(int format);
};
