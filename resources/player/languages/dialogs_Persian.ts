<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>درباره</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
</context>
<context>
    <name>AddDiskFile</name>
    <message>
        <source>add_disk_file</source>
        <translation>افزودن پرونده‌های دیسک ضبط‌کننده</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>دیسک</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>تازه‌سازی</translation>
    </message>
    <message>
        <source>time</source>
        <translation>زمان</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>جریان</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>کانال</translation>
    </message>
    <message>
        <source>all</source>
        <translation>همه</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>جریان اصلی</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>جریان فرعی</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>هشدار</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>نکته</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>جستجو آماده نشد.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>زمان آغاز باید پیش از زمان پایان باشد.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>لطفاً دست‌کم یک کانال برگزینید.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>در این بازهٔ زمانی ضبطی یافت نشد.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>جستجو در دیسک انجام نشد.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>افزودن پرونده‌های دیسک ضبط‌کننده</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>افزودن پرونده‌های دیسک ضبط‌کننده</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(آسیب‌دیده)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>فهرست این دیسک ضبط آسیب دیده است: ضبط‌های آن قابل جستجو نیستند.</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>افزودن نشانی جریان</translation>
    </message>
    <message>
        <source>url</source>
        <translation>نشانی</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>نمونه‌ها</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>پاک کردن تاریخچه</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>پروتکل</translation>
    </message>
    <message>
        <source>username</source>
        <translation>کاربر</translation>
    </message>
    <message>
        <source>password</source>
        <translation>گذرواژه</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>نشانی</translation>
    </message>
    <message>
        <source>port</source>
        <translation>درگاه</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>کانال</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>جریان</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>نکته</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>لطفاً نشانی جریان را وارد کنید.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>time</source>
        <translation>زمان</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>پیشرفت</translation>
    </message>
    <message>
        <source>result</source>
        <translation>نتیجه</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>کارهای پشتیبان‌گیری</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>در حال اجرا</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>پایان‌یافته</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>برش یک کلیپ</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>برش</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>زمان کلیپ</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>زمان پرونده</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>مسیر پرونده</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>پوشهٔ ذخیره</translation>
    </message>
    <message>
        <source>format</source>
        <translation>قالب</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>نکته</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>آغاز کلیپ باید پیش از پایان آن باشد.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>کلیپ باید در محدودهٔ زمانی ضبط باشد.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>یک پوشه برگزینید</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>مسیر این پوشه برای پخش‌کننده بیش از حد طولانی است. لطفاً پوشه‌ای با مسیر کوتاه‌تر برگزینید.</translation>
    </message>
</context>
<context>
    <name>DialogTip</name>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>مسیر پرونده</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>نام پرونده</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>پوشهٔ ذخیره</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>اطلاعات پرونده</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>وضوح</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>قالب ویدئو</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>قالب صدا</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>نرخ فریم</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>مسیر پرونده</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
</context>
<context>
    <name>LocateByAccurateTime</name>
    <message>
        <source>local_time_global</source>
        <translation>رفتن به یک زمان</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>زمان</translation>
    </message>
    <message>
        <source>start</source>
        <translation>آغاز</translation>
    </message>
    <message>
        <source>end</source>
        <translation>پایان</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>نکته</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>این زمان بیرون از ضبط است. لطفاً زمانی در محدودهٔ آن وارد کنید.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>رفتن به یک جابه‌جایی</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>ثانیه از آغاز</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>نکته</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>جابه‌جایی بیرون از ضبط است. لطفاً تعداد ثانیه‌ای در محدوده وارد کنید.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>ماندن در بالا</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>عکس‌های لحظه‌ای</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>کلیپ‌ها</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>پشتیبان‌ها</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>هنگام خروج</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>هنگام پخش</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>هرگز</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>همیشه</translation>
    </message>
    <message>
        <source>format</source>
        <translation>قالب</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>پوشهٔ ذخیره</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>نگه‌داشتن فهرست‌های پخش</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>یک پوشه برگزینید</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>نکته</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>مسیر این پوشه برای پخش‌کننده بیش از حد طولانی است. لطفاً پوشه‌ای با مسیر کوتاه‌تر برگزینید.</translation>
    </message>
</context>
</TS>
