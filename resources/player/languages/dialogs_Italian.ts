<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>Informazioni</translation>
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
        <translation>Aggiungi file dal disco del registratore</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Ora</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Flusso</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>all</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Flusso principale</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Flusso secondario</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Suggerimento</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>Impossibile preparare la ricerca.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>L’ora di inizio deve precedere quella di fine.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Seleziona almeno un canale.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>Nessuna registrazione trovata in questo intervallo.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>Impossibile cercare nel disco.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Aggiungi file dal disco del registratore</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Aggiungi file dal disco del registratore</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(danneggiato)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>L'indice di questo disco di registrazione è danneggiato: le sue registrazioni non possono essere cercate.</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Aggiungi URL di streaming</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Esempi</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Cancella cronologia</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocollo</translation>
    </message>
    <message>
        <source>username</source>
        <translation>utente</translation>
    </message>
    <message>
        <source>password</source>
        <translation>password</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>indirizzo</translation>
    </message>
    <message>
        <source>port</source>
        <translation>porta</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>canale</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>flusso</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Suggerimento</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Inserisci un URL di streaming.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Ora</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>Avanzamento</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Risultato</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Attività di backup</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>In corso</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Completate</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Ritaglia una clip</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Ritaglia</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Durata clip</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>Ora del file</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Percorso del file</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Cartella di salvataggio</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Suggerimento</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>L’inizio della clip deve precedere la fine.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>La clip deve rientrare nella durata della registrazione.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Seleziona una cartella</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Il percorso di questa cartella è troppo lungo per il lettore. Scegli una cartella con un percorso più breve.</translation>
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
        <translation>Annulla</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Percorso del file</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nome file</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Cartella di salvataggio</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>Informazioni sul file</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Formato video</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Formato audio</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Frequenza fotogrammi</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Percorso del file</translation>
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
        <translation>Vai a un’ora</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Ora</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Inizio</translation>
    </message>
    <message>
        <source>end</source>
        <translation>Fine</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Suggerimento</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>L’ora è fuori dalla registrazione. Inserisci un’ora compresa nel suo intervallo.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Vai a un punto</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Secondi dall’inizio</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Suggerimento</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Il punto è fuori dalla registrazione. Inserisci un numero di secondi compreso nell’intervallo.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>Primo piano</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Istantanee</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>All’uscita</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Durante la riproduzione</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Mai</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Sempre</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Cartella di salvataggio</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Conserva le playlist</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Seleziona una cartella</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Suggerimento</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Il percorso di questa cartella è troppo lungo per il lettore. Scegli una cartella con un percorso più breve.</translation>
    </message>
</context>
</TS>
