<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>Seznam skladeb</translation>
    </message>
    <message>
        <source>about</source>
        <translation>O programu</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Přidat URL streamu</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Přidat soubory z disku rekordéru</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Přidat soubory</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Přidat složku</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Přidat do seznamu</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>Poměr stran</translation>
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
        <translation>Vyplnit zobrazení</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Původní</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Vymazat seznam</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Vystřihnout klip</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>Klip nelze zapsat: disk je plný.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Klip</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>Klip nelze zapsat.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>Nic nebylo zapsáno: souborový systém cílové složky neumí přidat soubor bez nahrazení jiného.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>Klip byl zapsán.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Odstranit</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>Odebrat ze seznamu všechny soubory?</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>Odebrat vybrané soubory ze seznamu?</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Hledat v seznamu</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>Informace o souboru</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Název souboru</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Další snímek</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Celá obrazovka</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>Přehrát seznam</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>Opakovat seznam</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Přehrát jeden soubor</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Opakovat jeden soubor</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Přejít na datum a čas</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Přejít na posun</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Nabídka</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>Maximalizovat</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Minimalizovat</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>Zobrazit ve složce</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Tyto cesty jsou pro přehrávač příliš dlouhé:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Pozastavit</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Přehrát</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Ovládání přehrávání</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Rychleji</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Skrýt seznam</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Zobrazit seznam</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Normální rychlost</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Pomaleji</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>Nastavení nelze uložit; zůstává předchozí. Přesto zavřít?</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>Snímek</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>Snímek</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>Snímek nelze pořídit.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>Snímek byl uložen.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Rychlost</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>Jedno zobrazení</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>Šestnáct zobrazení</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>Čtyři zobrazení</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>Devět zobrazení</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Zobrazení</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Vždy navrchu</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Nikdy navrchu</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Navrchu při přehrávání</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Zastavit</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Upozornění</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>Tato URL není nahrávka, záznam z disku rekordéru ani živý stream (rtsp nebo vorn s mode=real, idc a ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Zvuk zapnut</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Zvuk vypnut</translation>
    </message>
    <message>
        <source>Harvo</source>
        <translation>Harvo</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Nabídka</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Minimalizovat</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Maximalizovat</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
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
        <translation>Soubory videa</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>Překlad pro tento jazyk nelze načíst, přehrávač proto zůstává v angličtině.</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>K</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>hlavní</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>vedlejší</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>Nelze přehrát %1: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>soubor již neexistuje (přesunut nebo smazán)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>chybí oprávnění ke čtení souboru</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>soubor je prázdný (0 bajtů)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>záznam je zkrácený nebo poškozený (chybí index)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>soubor neobsahuje video (pouze zvuk)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>není to formát záznamu, který přehrávač čte</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>cesta je pro přehrávač příliš dlouhá</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>Nepřidáno:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>není videozáznam, který přehrávač přehraje (.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>Stream obnoven: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>Stream ztracen: %1 (%2). Nové připojení za %3 s (pokus %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>Stream odmítnut: %1 (%2). Znovu se nezkouší: upravte stream nebo jej otevřete znovu.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>chybné uživatelské jméno nebo heslo</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>na této adrese takový stream není</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>kamera je zaneprázdněná</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>na této adrese nic neodpovídá</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>stream nemá obraz, který přehrávač umí zobrazit</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>kamera stream ukončila</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>10 s bez obrazu</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>stream nelze číst</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — nové připojení…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — znovu se nezkouší</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>Seznam přehrávání %1 nelze přečíst celý: načteno položek: %2. Původní soubor je uložen jako %3.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>Soubor nastavení nelze přečíst; použije se výchozí nastavení. Původní soubor je uložen jako %1.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>Přerušené ukládání zanechalo tento prázdný soubor; byl ponechán: %1. Pokud jej nepotřebujete, smažte jej.</translation>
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
        <translation>Disk nebo složka je pouze pro čtení.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>Chybí oprávnění k zápisu do tohoto umístění.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>Disk je plný.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>Název je pro tento disk příliš dlouhý.</translation>
    </message>
</context>
</TS>
