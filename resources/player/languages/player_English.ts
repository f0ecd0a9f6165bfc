<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>about</source>
        <translation>About</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Add stream URL</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Add recorder disk files</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Add to play list</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>Aspect ratio</translation>
    </message>
    <message>
        <source>aspect_ratio_16_9</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>aspect_ratio_4_3</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>aspect_ratio_fill</source>
        <translation>Fill the view</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Cut clip</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>The clip could not be written: the disk is full.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>The clip could not be written.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>Nothing was written: the target folder's file system cannot add a file without replacing one.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>The clip was written.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>Remove every file from the play list?</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>Remove the selected files from the play list?</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Search the list</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>File information</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Next frame</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>Play the list</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>Repeat the list</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Play one file</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Repeat one file</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Go to date and time</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Go to offset</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>Cannot play %1: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>the file is gone (moved or deleted)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>no permission to read the file</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>the file is empty (0 bytes)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>the recording is cut short or damaged (no index)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>no video in the file (sound only)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>not a recording format the player reads</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>the path is too long for the player</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>These were not added:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>not a video recording the player plays (.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>Stream back: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>Stream lost: %1 (%2). Reconnecting in %3 s (attempt %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>Stream refused: %1 (%2). Not tried again: edit the stream or open it again.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>wrong user name or password</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>no such stream at this address</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>the camera is busy</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>nothing answers at this address</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>the stream has no picture the player can show</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>the camera ended the stream</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>no picture for 10 s</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>the stream cannot be read</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — reconnecting…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — not tried again</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>These paths are too long for the player:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Play control</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Hide the play list</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Show the play list</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Normal speed</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>The settings could not be saved; the previous ones are kept. Close anyway?</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>The snapshot could not be taken.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>The snapshot was saved.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>One view</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>Sixteen views</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>Four views</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>Nine views</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Views</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Never on top</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>On top while playing</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>This URL is neither a recording, a recorder-disk record nor a live stream (rtsp or vorn with mode=real, idc and ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Sound on</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Sound off</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>CH</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>main</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>sub</translation>
    </message>
    <message>
        <source>Harvo</source>
        <translation>Harvo</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>video_files</source>
        <translation>Video files</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>No translation could be loaded for this language, so the player stays in English.</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>The play list %1 could not be read whole; entries read: %2. The original file is kept as %3.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>The settings file could not be read; the defaults are used. The original file is kept as %1.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>An interrupted save left this empty file; it was kept: %1. Delete it if you do not need it.</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>K7101_WriteReadOnly</source>
        <translation>The disk or folder is read-only.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>There is no permission to write there.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>The name is too long for that disk.</translation>
    </message>
</context>
</TS>
