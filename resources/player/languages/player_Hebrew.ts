<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>רשימת השמעה</translation>
    </message>
    <message>
        <source>about</source>
        <translation>אודות</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>הוספת כתובת זרם</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>הוספת קבצים מדיסק המקליט</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>הוספת קבצים</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>הוספת תיקייה</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>הוספה לרשימה</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>יחס גובה-רוחב</translation>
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
        <translation>מילוי התצוגה</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>מקורי</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>ניקוי הרשימה</translation>
    </message>
    <message>
        <source>close</source>
        <translation>סגירה</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>חיתוך קטע</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>לא ניתן היה לכתוב את הקטע: הדיסק מלא.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>קטע</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>לא ניתן היה לכתוב את הקטע.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>לא נכתב דבר: מערכת הקבצים של תיקיית היעד אינה יכולה להוסיף קובץ בלי להחליף קובץ אחר.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>הקטע נכתב.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>מחיקה</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>להסיר את כל הקבצים מהרשימה?</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>להסיר את הקבצים שנבחרו מהרשימה?</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>חיפוש ברשימה</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>פרטי הקובץ</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>שם הקובץ</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>הפריים הבא</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>מסך מלא</translation>
    </message>
    <message>
        <source>language</source>
        <translation>שפה</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>הפעלת הרשימה</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>חזרה על הרשימה</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>הפעלת קובץ אחד</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>חזרה על קובץ אחד</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>מעבר לתאריך ושעה</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>מעבר להיסט</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>תפריט</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>הגדלה</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>מזעור</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>הצגה בתיקייה</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>נתיבים אלה ארוכים מדי עבור הנגן:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>השהיה</translation>
    </message>
    <message>
        <source>play</source>
        <translation>הפעלה</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>בקרת הפעלה</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>מהר יותר</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>הסתרת הרשימה</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>הצגת הרשימה</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>מהירות רגילה</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>לאט יותר</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>לא ניתן היה לשמור את ההגדרות; ההגדרות הקודמות נשמרות. לסגור בכל זאת?</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>הגדרות</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>צילום מסך</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>צילום מסך</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>לא ניתן היה לצלם.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>הצילום נשמר.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>מהירות</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>תצוגה אחת</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>שש עשרה תצוגות</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>ארבע תצוגות</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>תשע תצוגות</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>תצוגות</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>תמיד למעלה</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>אף פעם לא למעלה</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>למעלה בזמן הפעלה</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>עצירה</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>הודעה</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>כתובת זו אינה הקלטה, אינה רשומה מדיסק המקליט ואינה זרם חי (rtsp או vorn עם mode=real, idc ו-ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>צליל מופעל</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>צליל מושתק</translation>
    </message>
    <message>
        <source>Harvo</source>
        <translation>Harvo</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>תפריט</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>מזעור</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>הגדלה</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>סגירה</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>video_files</source>
        <translation>קובצי וידאו</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>לא ניתן היה לטעון תרגום לשפה זו, ולכן הנגן נשאר באנגלית.</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>ערוץ</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>ראשי</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>משני</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>לא ניתן להפעיל את %1: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>הקובץ כבר לא קיים (הועבר או נמחק)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>אין הרשאה לקרוא את הקובץ</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>הקובץ ריק (0 בתים)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>ההקלטה קטועה או פגומה (אין אינדקס)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>אין וידאו בקובץ (צליל בלבד)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>זו אינה תבנית הקלטה שהנגן קורא</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>הנתיב ארוך מדי עבור הנגן</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>אלה לא נוספו:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>אינו הקלטת וידאו שהנגן מפעיל (‎.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>הזרם חזר: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>הזרם אבד: %1 (%2). התחברות מחדש בעוד %3 שניות (ניסיון %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>הזרם נדחה: %1 (%2). לא יהיה ניסיון נוסף: ערכו את הזרם או פתחו אותו שוב.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>שם משתמש או סיסמה שגויים</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>אין זרם כזה בכתובת זו</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>המצלמה תפוסה</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>שום דבר לא עונה בכתובת זו</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>בזרם אין תמונה שהנגן יכול להציג</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>המצלמה סיימה את הזרם</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>אין תמונה במשך 10 שניות</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>לא ניתן לקרוא את הזרם</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — מתחבר מחדש…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — ללא ניסיון נוסף</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>לא ניתן היה לקרוא את רשימת ההשמעה %1 במלואה: נקראו %2 פריטים. הקובץ המקורי נשמר בשם %3.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>לא ניתן היה לקרוא את קובץ ההגדרות; נעשה שימוש בברירות המחדל. הקובץ המקורי נשמר בשם %1.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>שמירה שנקטעה השאירה את הקובץ הריק הזה; הוא נשמר: %1. מחקו אותו אם אינכם צריכים אותו.</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>K7101_WriteReadOnly</source>
        <translation>הדיסק או התיקייה מוגנים מפני כתיבה.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>אין הרשאה לכתוב במיקום זה.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>הדיסק מלא.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>השם ארוך מדי עבור דיסק זה.</translation>
    </message>
</context>
</TS>
