<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>AddDiskFile</name>
    <message>
        <source>add_disk_file</source>
        <translation>Добавить файлы с диска регистратора</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Диск</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Поток</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>all</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Дополнительный поток</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>Не удалось подготовить поиск.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>Время начала должно быть раньше времени окончания.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Выберите хотя бы один канал.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>В этом интервале записей не найдено.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>Не удалось выполнить поиск на диске.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Добавить файлы с диска регистратора</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Добавить файлы с диска регистратора</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(повреждён)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>Индекс этого диска записи повреждён: его записи нельзя найти.</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Добавить URL потока</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Примеры</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Очистить историю</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>протокол</translation>
    </message>
    <message>
        <source>username</source>
        <translation>пользователь</translation>
    </message>
    <message>
        <source>password</source>
        <translation>пароль</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>адрес</translation>
    </message>
    <message>
        <source>port</source>
        <translation>порт</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>канал</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>поток</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Введите URL потока.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>Ход выполнения</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Задачи резервного копирования</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Выполняются</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Завершённые</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Вырезать клип</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Время клипа</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>Время файла</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Путь к файлу</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Папка сохранения</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>Начало клипа должно быть раньше его конца.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>Клип должен находиться в пределах записи.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Выберите папку</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Путь к этой папке слишком длинный для проигрывателя. Выберите папку с более коротким путём.</translation>
    </message>
</context>
<context>
    <name>DialogTip</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Путь к файлу</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Папка сохранения</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>Сведения о файле</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Формат видео</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Формат звука</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Частота кадров</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Путь к файлу</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>LocateByAccurateTime</name>
    <message>
        <source>local_time_global</source>
        <translation>Перейти ко времени</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Начало</translation>
    </message>
    <message>
        <source>end</source>
        <translation>Конец</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Время вне записи. Введите время в её пределах.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Перейти к смещению</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Секунд от начала</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Смещение вне записи. Введите число секунд в допустимых пределах.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>Поверх окон</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Снимки</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Клипы</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Резервные копии</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>При выходе</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Во время воспроизведения</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Никогда</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Всегда</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Папка сохранения</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Сохранять плейлисты</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Выберите папку</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Путь к этой папке слишком длинный для проигрывателя. Выберите папку с более коротким путём.</translation>
    </message>
</context>
</TS>
