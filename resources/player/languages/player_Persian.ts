<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>فهرست پخش</translation>
    </message>
    <message>
        <source>about</source>
        <translation>درباره</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>افزودن نشانی جریان</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>افزودن پرونده‌های دیسک ضبط‌کننده</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>افزودن پرونده</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>افزودن پوشه</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>افزودن به فهرست پخش</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>نسبت تصویر</translation>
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
        <translation>پر کردن نما</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>اصلی</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>پاک کردن فهرست</translation>
    </message>
    <message>
        <source>close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>برش کلیپ</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>کلیپ نوشته نشد: دیسک پر است.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>کلیپ</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>کلیپ نوشته نشد.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>چیزی نوشته نشد: سیستم فایل پوشهٔ مقصد نمی‌تواند بدون جایگزین کردن فایلی دیگر، فایلی اضافه کند.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>کلیپ نوشته شد.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>همهٔ پرونده‌ها از فهرست پخش حذف شوند؟</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>پرونده‌های برگزیده از فهرست پخش حذف شوند؟</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>جستجو در فهرست</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>اطلاعات پرونده</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>نام پرونده</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>فریم بعدی</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>تمام صفحه</translation>
    </message>
    <message>
        <source>language</source>
        <translation>زبان</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>پخش فهرست</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>تکرار فهرست</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>پخش یک پرونده</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>تکرار یک پرونده</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>رفتن به تاریخ و زمان</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>رفتن به جابه‌جایی</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>منو</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>بزرگ کردن</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>کوچک کردن</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>نمایش در پوشه</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>این مسیرها برای پخش‌کننده بیش از حد طولانی‌اند:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>مکث</translation>
    </message>
    <message>
        <source>play</source>
        <translation>پخش</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>کنترل پخش</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>سریع‌تر</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>پنهان کردن فهرست پخش</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>نمایش فهرست پخش</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>سرعت عادی</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>کندتر</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>تنظیمات ذخیره نشد؛ تنظیمات پیشین حفظ می‌شود. با این حال بسته شود؟</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>عکس لحظه‌ای</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>عکس لحظه‌ای</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>عکس لحظه‌ای گرفته نشد.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>عکس لحظه‌ای ذخیره شد.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>سرعت</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>یک نما</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>شانزده نما</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>چهار نما</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>نه نما</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>نماها</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>همیشه در بالا</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>هرگز در بالا</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>در بالا هنگام پخش</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>توقف</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>اطلاعیه</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>این نشانی نه ضبط است، نه رکورد دیسک ضبط‌کننده و نه جریان زنده (rtsp یا vorn با mode=real، idc و ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>صدا روشن</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>صدا خاموش</translation>
    </message>
    <message>
        <source>Harvo</source>
        <translation>Harvo</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>منو</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>کوچک کردن</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>بزرگ کردن</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>video_files</source>
        <translation>پرونده‌های ویدئویی</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>ترجمهٔ این زبان بارگذاری نشد؛ پخش‌کننده به انگلیسی می‌ماند.</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>کانال</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>اصلی</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>فرعی</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>پخش %1 ممکن نیست: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>فایل دیگر وجود ندارد (جابه‌جا یا حذف شده)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>اجازهٔ خواندن فایل وجود ندارد</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>فایل خالی است (0 بایت)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>ضبط ناقص یا خراب است (بدون فهرست)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>فایل ویدیو ندارد (فقط صدا)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>قالب ضبطی نیست که پخش‌کننده بخواند</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>مسیر برای پخش‌کننده بیش از حد طولانی است</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>این‌ها افزوده نشدند:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>ضبط ویدیویی نیست که پخش‌کننده پخش کند (‎.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>جریان برگشت: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>جریان قطع شد: %1 (%2). اتصال دوباره تا %3 ثانیه دیگر (تلاش %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>جریان رد شد: %1 (%2). دوباره تلاش نمی‌شود: جریان را ویرایش کنید یا دوباره باز کنید.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>نام کاربری یا گذرواژه نادرست است</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>چنین جریانی در این نشانی نیست</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>دوربین مشغول است</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>هیچ چیز در این نشانی پاسخ نمی‌دهد</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>جریان تصویری ندارد که پخش‌کننده بتواند نشان دهد</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>دوربین جریان را پایان داد</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>۱۰ ثانیه بدون تصویر</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>جریان خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — اتصال دوباره…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — دوباره تلاش نمی‌شود</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>فهرست پخش %1 به‌طور کامل خوانده نشد: %2 مورد خوانده شد. فایل اصلی با نام %3 نگه داشته شده است.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>فایل تنظیمات خوانده نشد؛ تنظیمات پیش‌فرض به کار می‌رود. فایل اصلی با نام %1 نگه داشته شده است.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>یک ذخیره‌سازی ناتمام این فایل خالی را به جا گذاشت؛ نگه داشته شد: %1. اگر به آن نیازی ندارید، آن را حذف کنید.</translation>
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
        <translation>دیسک یا پوشه فقط‌خواندنی است.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>اجازهٔ نوشتن در آنجا وجود ندارد.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>دیسک پر است.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>نام برای این دیسک بیش از حد طولانی است.</translation>
    </message>
</context>
</TS>
