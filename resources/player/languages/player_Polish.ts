<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>Lista odtwarzania</translation>
    </message>
    <message>
        <source>about</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Dodaj adres strumienia</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Dodaj pliki z dysku rejestratora</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Dodaj pliki</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Dodaj folder</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Dodaj do listy</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>Proporcje obrazu</translation>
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
        <translation>Wypełnij widok</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Oryginalne</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Wyczyść listę</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Wytnij klip</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>Nie można zapisać klipu: dysk jest pełny.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Klip</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>Nie można zapisać klipu.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>Nic nie zapisano: system plików folderu docelowego nie potrafi dodać pliku bez zastąpienia innego.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>Klip został zapisany.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>Usunąć wszystkie pliki z listy?</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>Usunąć zaznaczone pliki z listy?</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Szukaj na liście</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>Informacje o pliku</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nazwa pliku</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Następna klatka</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Pełny ekran</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>Odtwarzaj listę</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>Powtarzaj listę</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Odtwarzaj jeden plik</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Powtarzaj jeden plik</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Przejdź do daty i godziny</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Przejdź do przesunięcia</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>Maksymalizuj</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Minimalizuj</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>Pokaż w folderze</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Te ścieżki są za długie dla odtwarzacza:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Pauza</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Odtwórz</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Sterowanie odtwarzaniem</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Szybciej</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Ukryj listę</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Pokaż listę</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Normalna prędkość</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Wolniej</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>Nie można zapisać ustawień; pozostają poprzednie. Zamknąć mimo to?</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>Zrzut klatki</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>Zrzut klatki</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>Nie można wykonać zrzutu klatki.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>Zrzut klatki został zapisany.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Prędkość</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>Jeden widok</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>Szesnaście widoków</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>Cztery widoki</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>Dziewięć widoków</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Widoki</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Zawsze na wierzchu</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Nigdy na wierzchu</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Na wierzchu podczas odtwarzania</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Zatrzymaj</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Uwaga</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>Ten adres nie jest ani nagraniem, ani zapisem z dysku rejestratora, ani strumieniem na żywo (rtsp lub vorn z mode=real, idc i ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Dźwięk włączony</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Dźwięk wyłączony</translation>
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
        <translation>Minimalizuj</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Maksymalizuj</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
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
        <translation>Pliki wideo</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>Nie można wczytać tłumaczenia dla tego języka, więc odtwarzacz pozostaje po angielsku.</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>KAN</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>główny</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>pomocniczy</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>Nie można odtworzyć %1: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>plik już nie istnieje (przeniesiony lub usunięty)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>brak uprawnień do odczytu pliku</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>plik jest pusty (0 bajtów)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>nagranie jest ucięte lub uszkodzone (brak indeksu)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>w pliku nie ma obrazu (tylko dźwięk)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>to nie jest format nagrania, który odtwarzacz czyta</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>ścieżka jest za długa dla odtwarzacza</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>Nie dodano:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>to nie jest nagranie wideo, które odtwarzacz odtwarza (.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>Strumień wrócił: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>Utracono strumień: %1 (%2). Ponowne połączenie za %3 s (próba %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>Strumień odrzucony: %1 (%2). Bez ponownych prób: popraw strumień lub otwórz go ponownie.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>błędna nazwa użytkownika lub hasło</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>pod tym adresem nie ma takiego strumienia</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>kamera jest zajęta</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>pod tym adresem nic nie odpowiada</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>strumień nie ma obrazu, który odtwarzacz umie pokazać</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>kamera zakończyła strumień</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>brak obrazu od 10 s</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>nie można odczytać strumienia</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — ponowne łączenie…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — bez ponownych prób</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>Nie można odczytać całej listy odtwarzania %1: odczytano pozycji: %2. Oryginalny plik zachowano jako %3.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>Nie można odczytać pliku ustawień; użyto ustawień domyślnych. Oryginalny plik zachowano jako %1.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>Przerwany zapis pozostawił ten pusty plik; został zachowany: %1. Usuń go, jeśli nie jest potrzebny.</translation>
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
        <translation>Dysk lub folder jest tylko do odczytu.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>Brak uprawnień do zapisu w tym miejscu.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>Dysk jest pełny.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>Nazwa jest za długa dla tego dysku.</translation>
    </message>
</context>
</TS>
