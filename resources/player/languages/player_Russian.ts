<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>Плейлист</translation>
    </message>
    <message>
        <source>about</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Добавить URL потока</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Добавить файлы с диска регистратора</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Добавить файлы</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Добавить папку</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Добавить в плейлист</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>Соотношение сторон</translation>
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
        <translation>Заполнить окно</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Исходное</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Очистить список</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Вырезать клип</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>Не удалось записать клип: диск заполнен.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Клип</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>Не удалось записать клип.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>Ничего не записано: файловая система целевой папки не может добавить файл, не заменив другой.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>Клип записан.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>Удалить все файлы из плейлиста?</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>Удалить выбранные файлы из плейлиста?</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Поиск в списке</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>Сведения о файле</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Следующий кадр</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Во весь экран</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>Воспроизводить список</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>Повторять список</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Воспроизводить один файл</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Повторять один файл</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Перейти к дате и времени</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Перейти к смещению</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Меню</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>Развернуть</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Эти пути слишком длинные для проигрывателя:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Управление воспроизведением</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Быстрее</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Скрыть плейлист</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Показать плейлист</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Обычная скорость</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Медленнее</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>Не удалось сохранить настройки; остаются прежние. Всё равно закрыть?</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>Не удалось сделать снимок.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>Снимок сохранён.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>Одно окно</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>Шестнадцать окон</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>Четыре окна</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>Девять окон</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Окна</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Всегда поверх окон</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Никогда поверх окон</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Поверх окон во время воспроизведения</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Уведомление</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>Этот URL не является ни записью, ни записью с диска регистратора, ни живым потоком (rtsp или vorn с mode=real, idc и ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Звук включён</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Звук выключен</translation>
    </message>
    <message>
        <source>Harvo</source>
        <translation>Harvo</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Меню</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Развернуть</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>video_files</source>
        <translation>Видеофайлы</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>Не удалось загрузить перевод для этого языка, поэтому проигрыватель остаётся на английском.</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>КАН</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>основной</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>дополнительный</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>Не удаётся воспроизвести %1: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>файла больше нет (перемещён или удалён)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>нет прав на чтение файла</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>файл пуст (0 байт)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>запись обрезана или повреждена (нет индекса)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>в файле нет видео (только звук)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>это не формат записи, который читает проигрыватель</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>путь слишком длинный для проигрывателя</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>Не добавлены:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>это не видеозапись, которую воспроизводит проигрыватель (.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>Поток восстановлен: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>Поток потерян: %1 (%2). Повторное подключение через %3 с (попытка %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>Поток отклонён: %1 (%2). Повторных попыток не будет: измените поток или откройте его снова.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>неверное имя пользователя или пароль</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>по этому адресу нет такого потока</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>камера занята</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>по этому адресу никто не отвечает</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>в потоке нет изображения, которое может показать проигрыватель</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>камера завершила поток</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>нет изображения 10 с</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>поток не читается</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — повторное подключение…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — без повторных попыток</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>Список воспроизведения %1 не удалось прочитать полностью: прочитано записей: %2. Исходный файл сохранён как %3.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>Не удалось прочитать файл настроек; используются настройки по умолчанию. Исходный файл сохранён как %1.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>Прерванное сохранение оставило этот пустой файл; он сохранён: %1. Удалите его, если он не нужен.</translation>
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
        <translation>Диск или папка доступны только для чтения.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>Нет разрешения на запись в это место.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>Диск заполнен.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>Имя слишком длинное для этого диска.</translation>
    </message>
</context>
</TS>
