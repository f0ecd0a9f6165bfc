<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>About</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AddDiskFile</name>
    <message>
        <source>add_disk_file</source>
        <translation>Add Recorder Disk Files</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Stream</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>all</source>
        <translation>All</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Main stream</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Sub stream</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>The search could not be prepared.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>The start time must be before the end time.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Please select at least one channel.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>No recording was found in this time range.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>The disk could not be searched.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Add Recorder Disk Files</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(damaged)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>The index of this recorder disk is damaged: its recordings cannot be searched.</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Add Recorder Disk Files</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Add Stream URL</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Examples</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Clear history</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocol</translation>
    </message>
    <message>
        <source>username</source>
        <translation>user</translation>
    </message>
    <message>
        <source>password</source>
        <translation>password</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>address</translation>
    </message>
    <message>
        <source>port</source>
        <translation>port</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>channel</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>stream</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Please enter a stream URL.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Backup Tasks</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Finished</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Cut a Clip</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Clip time</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>File time</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Saving folder</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>The clip's start must be before its end.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>The clip must lie within the recording's time.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Select a folder</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>This folder's path is too long for the player. Please choose a folder with a shorter path.</translation>
    </message>
</context>
<context>
    <name>DialogTip</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Saving folder</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>File Information</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Video format</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Audio format</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Frame rate</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>LocateByAccurateTime</name>
    <message>
        <source>local_time_global</source>
        <translation>Go to a Time</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>end</source>
        <translation>End</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>The time is outside the recording. Please enter a time within its range.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Go to an Offset</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Seconds from the start</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>The offset is outside the recording. Please enter a number of seconds within the range.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>Keep on top</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Snapshots</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Clips</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Backups</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>On exit</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>While playing</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Always</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Saving folder</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Keep the play lists</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Select a folder</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>This folder's path is too long for the player. Please choose a folder with a shorter path.</translation>
    </message>
</context>
</TS>
