<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>אודות</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
</context>
<context>
    <name>AddDiskFile</name>
    <message>
        <source>add_disk_file</source>
        <translation>הוספת קבצים מדיסק המקליט</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>דיסק</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>רענון</translation>
    </message>
    <message>
        <source>time</source>
        <translation>שעה</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>זרם</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>ערוץ</translation>
    </message>
    <message>
        <source>all</source>
        <translation>הכול</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>זרם ראשי</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>זרם משני</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>אזהרה</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>עצה</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>לא ניתן היה להכין את החיפוש.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>שעת ההתחלה חייבת להיות לפני שעת הסיום.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>נא לבחור ערוץ אחד לפחות.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>לא נמצאה הקלטה בטווח זמן זה.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>לא ניתן היה לחפש בדיסק.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>הוספת קבצים מדיסק המקליט</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>הוספת קבצים מדיסק המקליט</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(פגום)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>האינדקס של דיסק ההקלטה הזה פגום: לא ניתן לחפש את ההקלטות שבו.</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>הוספת כתובת זרם</translation>
    </message>
    <message>
        <source>url</source>
        <translation>כתובת</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>דוגמאות</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>ניקוי ההיסטוריה</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>פרוטוקול</translation>
    </message>
    <message>
        <source>username</source>
        <translation>משתמש</translation>
    </message>
    <message>
        <source>password</source>
        <translation>סיסמה</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>כתובת</translation>
    </message>
    <message>
        <source>port</source>
        <translation>פורט</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>ערוץ</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>זרם</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>עצה</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>נא להזין כתובת זרם.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>שם</translation>
    </message>
    <message>
        <source>time</source>
        <translation>שעה</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>התקדמות</translation>
    </message>
    <message>
        <source>result</source>
        <translation>תוצאה</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>משימות גיבוי</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>פועלות</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>הסתיימו</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>חיתוך קטע</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>חיתוך</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>זמן הקטע</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>זמן הקובץ</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>נתיב הקובץ</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>תיקיית שמירה</translation>
    </message>
    <message>
        <source>format</source>
        <translation>תבנית</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>עצה</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>תחילת הקטע חייבת להיות לפני סופו.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>הקטע חייב להיות בתוך זמן ההקלטה.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>בחירת תיקייה</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>הנתיב של תיקייה זו ארוך מדי עבור הנגן. נא לבחור תיקייה עם נתיב קצר יותר.</translation>
    </message>
</context>
<context>
    <name>DialogTip</name>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>נתיב הקובץ</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>שם הקובץ</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>תיקיית שמירה</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>פרטי הקובץ</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>רזולוציה</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>תבנית וידאו</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>תבנית שמע</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>קצב פריימים</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>נתיב הקובץ</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
</context>
<context>
    <name>LocateByAccurateTime</name>
    <message>
        <source>local_time_global</source>
        <translation>מעבר לשעה</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>שעה</translation>
    </message>
    <message>
        <source>start</source>
        <translation>התחלה</translation>
    </message>
    <message>
        <source>end</source>
        <translation>סוף</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>עצה</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>השעה מחוץ להקלטה. נא להזין שעה בתוך הטווח שלה.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>מעבר להיסט</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>שניות מההתחלה</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>עצה</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>ההיסט מחוץ להקלטה. נא להזין מספר שניות בתוך הטווח.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>הגדרות</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>השארה למעלה</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>צילומי מסך</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>קטעים</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>גיבויים</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>ביציאה</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>בזמן הפעלה</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>אף פעם</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>תמיד</translation>
    </message>
    <message>
        <source>format</source>
        <translation>תבנית</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>תיקיית שמירה</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>שמירת רשימות ההשמעה</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>בחירת תיקייה</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>עצה</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>הנתיב של תיקייה זו ארוך מדי עבור הנגן. נא לבחור תיקייה עם נתיב קצר יותר.</translation>
    </message>
</context>
</TS>
