<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>O programu</translation>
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
        <translation>Přidat soubory z disku rekordéru</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Obnovit</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Čas</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Stream</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>Kanál</translation>
    </message>
    <message>
        <source>all</source>
        <translation>Vše</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Hlavní stream</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Vedlejší stream</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Varování</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>Hledání nelze připravit.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>Čas začátku musí být před časem konce.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Vyberte alespoň jeden kanál.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>V tomto časovém rozsahu nebyla nalezena žádná nahrávka.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>Disk nelze prohledat.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Přidat soubory z disku rekordéru</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Přidat soubory z disku rekordéru</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(poškozený)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>Index tohoto záznamového disku je poškozen: jeho záznamy nelze vyhledat.</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Přidat URL streamu</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Příklady</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Vymazat historii</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protokol</translation>
    </message>
    <message>
        <source>username</source>
        <translation>uživatel</translation>
    </message>
    <message>
        <source>password</source>
        <translation>heslo</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>adresa</translation>
    </message>
    <message>
        <source>port</source>
        <translation>port</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>kanál</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>stream</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Zadejte URL streamu.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>Název</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Čas</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>Průběh</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Výsledek</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Úlohy zálohování</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Probíhající</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Dokončené</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Vystřihnout klip</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Vystřihnout</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Čas klipu</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>Čas souboru</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Cesta k souboru</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Složka pro ukládání</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Formát</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>Začátek klipu musí být před jeho koncem.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>Klip musí ležet v čase nahrávky.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Vyberte složku</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Cesta k této složce je pro přehrávač příliš dlouhá. Vyberte složku s kratší cestou.</translation>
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
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Cesta k souboru</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Název souboru</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Složka pro ukládání</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>Informace o souboru</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Rozlišení</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Formát videa</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Formát zvuku</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Snímková frekvence</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Cesta k souboru</translation>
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
        <translation>Přejít na čas</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Čas</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Začátek</translation>
    </message>
    <message>
        <source>end</source>
        <translation>Konec</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Čas je mimo nahrávku. Zadejte čas v jejím rozsahu.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Přejít na posun</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Sekundy od začátku</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Posun je mimo nahrávku. Zadejte počet sekund v rozsahu.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>Navrchu</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Snímky</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Klipy</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Zálohy</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>Při ukončení</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Při přehrávání</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Nikdy</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Vždy</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Formát</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Složka pro ukládání</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Zachovat seznamy skladeb</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Vyberte složku</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Cesta k této složce je pro přehrávač příliš dlouhá. Vyberte složku s kratší cestou.</translation>
    </message>
</context>
</TS>
