<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>DalixRecordServer</name>
    <message>
        <source>K0506_DevTypeDalix</source>
        <translation>Dalix Record Server</translation>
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
        <source>K3713_DiskStatus</source>
        <translation>Disk status</translation>
    </message>
    <message>
        <source>K3721_RecordSearch</source>
        <translation>Record search</translation>
    </message>
    <message>
        <source>K3769_PgConfig</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>CUID:</source>
        <translation>CUID:</translation>
    </message>
    <message>
        <source>K6453_Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>K3771_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K3775_LbAutoRunWithSys</source>
        <translation>Run at log-on</translation>
    </message>
</context>
<context>
    <name>PageRecordServerDiskStatus</name>
    <message>
        <source>K3777_FormatState</source>
        <translation>Formatted</translation>
    </message>
    <message>
        <source>K3778_MountState</source>
        <translation>Mounted</translation>
    </message>
    <message>
        <source>K3779_ReadyState</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>K3780_OnRead</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>K3781_OnWrite</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>K3782_Sleep</source>
        <translation>Sleeping</translation>
    </message>
    <message>
        <source>K3783_DiskFull</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>K3784_DiskErr</source>
        <translation>Disk error</translation>
    </message>
    <message>
        <source>K3785_Opening</source>
        <translation>Opening</translation>
    </message>
    <message>
        <source>K3786_Closed</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>K3787_VersionObsolete</source>
        <translation>Version obsolete</translation>
    </message>
    <message>
        <source>K3788_SwitchIP</source>
        <translation>Address switched</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>K3746_DalixFail</source>
        <translation>No recording file system was found: the record server is not running.</translation>
    </message>
    <message>
        <source>K3744_DalixStart</source>
        <translation>The record server has started.</translation>
    </message>
    <message>
        <source>K3748_DalixStartFail</source>
        <translation>%1 (the record server could not start on this port)</translation>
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
        <source>K3713_DiskStatus</source>
        <translation>Disk status</translation>
    </message>
    <message>
        <source>K3721_RecordSearch</source>
        <translation>Record search</translation>
    </message>
    <message>
        <source>K3718_Format</source>
        <translation>Format</translation>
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
        <source>K3703_StartTime</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream type</translation>
    </message>
    <message>
        <source>K0020_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K3739_CUIDTip</source>
        <translation>Leave the CUID empty to search every channel.</translation>
    </message>
    <message>
        <source>K6090_HDDFull</source>
        <translation>When a disk is full</translation>
    </message>
    <message>
        <source>K6107_Overwrite</source>
        <translation>Overwrite the oldest</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub stream</translation>
    </message>
    <message>
        <source>K3711_DiskNo</source>
        <translation>Disk No.</translation>
    </message>
    <message>
        <source>K4777_DiskFormat</source>
        <translation>Format disk</translation>
    </message>
    <message>
        <source>K4778_DiskFormatInfo</source>
        <translation>Formatting erases every recording on the selected disks. Go on?</translation>
    </message>
    <message>
        <source>K6948_SelectDisk</source>
        <translation>Select at least one disk first.</translation>
    </message>
    <message>
        <source>K4779_ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>K4763_CUID</source>
        <translation>CUID</translation>
    </message>
    <message>
        <source>K3738_MediaType</source>
        <translation>Media type</translation>
    </message>
    <message>
        <source>K0474_Operattion</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K3705_RecordType</source>
        <translation>Record type</translation>
    </message>
    <message>
        <source>K3727_TotalTime</source>
        <translation>Total time (s)</translation>
    </message>
    <message>
        <source>K3728_FileNum</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>K3729_FrameNum</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>K0642_ThirdStream</source>
        <translation>Third stream</translation>
    </message>
    <message>
        <source>K4780_--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>K3732_ScheduleRecord</source>
        <translation>Schedule recording</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel name</translation>
    </message>
    <message>
        <source>K3734_BitRate</source>
        <translation>Bit rate</translation>
    </message>
    <message>
        <source>K3726_RecordStatus</source>
        <translation>Record status</translation>
    </message>
    <message>
        <source>K3710_UnFormat</source>
        <translation>Unformatted</translation>
    </message>
    <message>
        <source>K3784_DiskErr</source>
        <translation>Damaged</translation>
    </message>
    <message>
        <source>K3715_DiskName</source>
        <translation>Disk name</translation>
    </message>
    <message>
        <source>K3712_DiskSpace</source>
        <translation>Space (used/total)</translation>
    </message>
    <message>
        <source>K3714_DiskType</source>
        <translation>Disk type</translation>
    </message>
    <message>
        <source>K3716_DiskPath</source>
        <translation>Disk path</translation>
    </message>
    <message>
        <source>K3707_OnRecord</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>K3709_Idle</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>K3526_SerialNumber</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K3701_FileSize</source>
        <translation>File size</translation>
    </message>
    <message>
        <source>K3702_Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>K3527_EncodeingFormat</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>K3733_EventRecord</source>
        <translation>Event recording</translation>
    </message>
    <message>
        <source>K3731_ManualRecord</source>
        <translation>Manual recording</translation>
    </message>
    <message>
        <source>K3735_FPS</source>
        <translation>FPS</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>K3750_BlockQueryFail</source>
        <translation>The block query failed (error %1).</translation>
    </message>
    <message>
        <source>K3751_SearchFail</source>
        <translation>The search failed (error %1).</translation>
    </message>
    <message>
        <source>K3752_DiskFormatOK</source>
        <translation>The disks are formatted.</translation>
    </message>
    <message>
        <source>K3749_DiskFormatFail</source>
        <translation>Formatting failed (error %1).</translation>
    </message>
    <message>
        <source>K3717_OnRW</source>
        <translation>Reading and writing</translation>
    </message>
    <message>
        <source>K3781_OnWrite</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>K3708_OnRead</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>K3783_DiskFull</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>K3756_WriteErr</source>
        <translation>Write error</translation>
    </message>
    <message>
        <source>K3753_DiskStopped</source>
        <translation>Disk %1: %2. Recording on it has stopped; it resumes by itself once the disk can be written again.</translation>
    </message>
    <message>
        <source>K3754_DiskResumed</source>
        <translation>Disk %1 can be written again: recording resumes.</translation>
    </message>
    <message>
        <source>K3757_DiskFilling</source>
        <translation>Disk %1 is full: no new block can be started on it. The streams still recording on it stop one by one as their blocks fill; recording resumes by itself once the disk has room again.</translation>
    </message>
    <message>
        <source>K3758_DiskFailing</source>
        <translation>Disk %1: %2. The streams still recording on it stop one by one as their writes fail; recording resumes by itself once the disk can be written again.</translation>
    </message>
    <message>
        <source>K3759_FullWriting</source>
        <translation>Full, still writing</translation>
    </message>
    <message>
        <source>K3760_ErrWriting</source>
        <translation>Write error, still writing</translation>
    </message>
</context>
</TS>
