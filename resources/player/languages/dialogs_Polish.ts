<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>O programie</translation>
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
        <translation>Dodaj pliki z dysku rejestratora</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Dysk</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Odśwież</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Czas</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Strumień</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>Kanał</translation>
    </message>
    <message>
        <source>all</source>
        <translation>Wszystkie</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Strumień główny</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Strumień pomocniczy</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Ostrzeżenie</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Wskazówka</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>Nie można przygotować wyszukiwania.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>Czas początku musi być przed czasem końca.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Wybierz co najmniej jeden kanał.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>W tym przedziale czasu nie znaleziono nagrań.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>Nie można przeszukać dysku.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Dodaj pliki z dysku rejestratora</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dodaj pliki z dysku rejestratora</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(uszkodzony)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>Indeks tego dysku rejestratora jest uszkodzony: nie można przeszukać jego nagrań.</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Dodaj adres strumienia</translation>
    </message>
    <message>
        <source>url</source>
        <translation>Adres</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Przykłady</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Wyczyść historię</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protokół</translation>
    </message>
    <message>
        <source>username</source>
        <translation>użytkownik</translation>
    </message>
    <message>
        <source>password</source>
        <translation>hasło</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>adres</translation>
    </message>
    <message>
        <source>port</source>
        <translation>port</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>kanał</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>strumień</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Wskazówka</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Wpisz adres strumienia.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>Nazwa</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Czas</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>Postęp</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Wynik</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Zadania kopii zapasowej</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>W toku</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Zakończone</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Wytnij klip</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Wytnij</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Czas klipu</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>Czas pliku</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Ścieżka pliku</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Folder zapisu</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Wskazówka</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>Początek klipu musi być przed jego końcem.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>Klip musi mieścić się w czasie nagrania.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Wybierz folder</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Ścieżka tego folderu jest za długa dla odtwarzacza. Wybierz folder o krótszej ścieżce.</translation>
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
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Ścieżka pliku</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nazwa pliku</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Folder zapisu</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>Informacje o pliku</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Rozdzielczość</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Format obrazu</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Format dźwięku</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Liczba klatek</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Ścieżka pliku</translation>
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
        <translation>Przejdź do czasu</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Czas</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Początek</translation>
    </message>
    <message>
        <source>end</source>
        <translation>Koniec</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Wskazówka</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Ten czas jest poza nagraniem. Wpisz czas z jego zakresu.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Przejdź do przesunięcia</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Sekundy od początku</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Wskazówka</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Przesunięcie jest poza nagraniem. Wpisz liczbę sekund z zakresu.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>Na wierzchu</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Zrzuty klatek</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Klipy</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Kopie zapasowe</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>Przy zamknięciu</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Podczas odtwarzania</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Nigdy</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Zawsze</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Folder zapisu</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Zachowaj listy odtwarzania</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Wybierz folder</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Wskazówka</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Ścieżka tego folderu jest za długa dla odtwarzacza. Wybierz folder o krótszej ścieżce.</translation>
    </message>
</context>
</TS>
