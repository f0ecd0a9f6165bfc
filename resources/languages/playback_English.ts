<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QObject</name>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K3531_Slow</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K3530_Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>K3532_Fast</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>K4781_CUID: </source>
        <translation>CUID: </translation>
    </message>
    <message>
        <source>K4782_---&gt;</source>
        <translation> ---&gt; </translation>
    </message>
    <message>
        <source>K0805_CaptureFailed</source>
        <translation>The snapshot could not be taken.</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K2051_RecPath</source>
        <translation>Recording folder</translation>
    </message>
    <message>
        <source>K3515_NoTask</source>
        <translation>No downloads</translation>
    </message>
    <message>
        <source>K3516_StopDownload</source>
        <translation>Stop download</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The recording could not be downloaded.</translation>
    </message>
    <message>
        <source>K3524_FileFormat</source>
        <translation>File format</translation>
    </message>
    <message>
        <source>K3539_Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>K3552_Hour</source>
        <translation>hour</translation>
    </message>
    <message>
        <source>K3553_Minute</source>
        <translation>minute</translation>
    </message>
    <message>
        <source>K3554_Second</source>
        <translation>second</translation>
    </message>
    <message>
        <source>K3555_FileSizeLeft</source>
        <translation>time left</translation>
    </message>
    <message>
        <source>K3556_TotalFileSize</source>
        <translation>total</translation>
    </message>
    <message>
        <source>K3557_Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>K3558_ShowInFolder</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>K3581_PlayBackDownload</source>
        <translation>Recording downloads</translation>
    </message>
    <message>
        <source>K3582_Seconds</source>
        <translation>seconds</translation>
    </message>
    <message>
        <source>K3583_Minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>K3584_Hours</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>K3588_StopDownloadSuccess</source>
        <translation>The download was stopped.</translation>
    </message>
    <message>
        <source>K3589_StopDownloadFail</source>
        <translation>The download could not be stopped.</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>K5326_QuickTop</source>
        <translation>Download next</translation>
    </message>
    <message>
        <source>K6498_ClearAll</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>K3587_JoinDownloadQueueSuccess</source>
        <translation>The download was added to the queue.</translation>
    </message>
    <message>
        <source>K3590_DownloadFolderErr</source>
        <translation>The download folder could not be created.</translation>
    </message>
    <message>
        <source>K3737_RecordServer</source>
        <translation>Record server</translation>
    </message>
    <message>
        <source>K3591_DownloadStalled</source>
        <translation>The download wrote nothing for too long and was stopped.</translation>
    </message>
    <message>
        <source>K3592_DownloadRefused</source>
        <translation>The recording could not be opened for download.</translation>
    </message>
    <message>
        <source>K3593_DownloadDiskFull</source>
        <translation>The target disk is full.</translation>
    </message>
    <message>
        <source>K3594_DownloadNoReplace</source>
        <translation>Nothing was written: the download folder's file system cannot add a file without replacing one.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>An interrupted save left this empty file; it was kept: %1. Delete it if you do not need it.</translation>
    </message>
</context>
<context>
    <name>PageRecordServerConfig</name>
    <message>
        <source>K0020_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream type</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>K3713_DiskStatus</source>
        <translation>Disk status</translation>
    </message>
    <message>
        <source>K3718_Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>K3719_DiskInit</source>
        <translation>Disk initialisation</translation>
    </message>
    <message>
        <source>K3720_ChnManage</source>
        <translation>Channel management</translation>
    </message>
    <message>
        <source>K3721_RecordSearch</source>
        <translation>Record search</translation>
    </message>
    <message>
        <source>K3722_RecordChnList</source>
        <translation>Recording channels</translation>
    </message>
    <message>
        <source>K3724_BlockStatus</source>
        <translation>Block status</translation>
    </message>
    <message>
        <source>K3739_CUIDTip</source>
        <translation>Leave the CUID empty to search every channel.</translation>
    </message>
</context>
</TS>
