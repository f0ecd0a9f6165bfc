<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>about</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Aggiungi URL di streaming</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Aggiungi file dal disco del registratore</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Aggiungi file</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Aggiungi cartella</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Aggiungi alla playlist</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>Proporzioni</translation>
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
        <translation>Riempi la vista</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Svuota elenco</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Ritaglia clip</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>Impossibile scrivere la clip: il disco è pieno.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>Impossibile scrivere la clip.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>Non è stato scritto nulla: il file system della cartella di destinazione non può aggiungere un file senza sostituirne un altro.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>La clip è stata scritta.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>Rimuovere tutti i file dalla playlist?</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>Rimuovere i file selezionati dalla playlist?</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Cerca nell’elenco</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>Informazioni sul file</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nome file</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Fotogramma successivo</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Schermo intero</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>Riproduci l’elenco</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>Ripeti l’elenco</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Riproduci un file</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Ripeti un file</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Vai a data e ora</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Vai a un punto</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Riduci a icona</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>Mostra nella cartella</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Questi percorsi sono troppo lunghi per il lettore:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Controllo riproduzione</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Più veloce</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Nascondi la playlist</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Mostra la playlist</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Velocità normale</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Più lento</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>Impossibile salvare le impostazioni; restano quelle precedenti. Chiudere comunque?</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>Istantanea</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>Istantanea</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>Impossibile acquisire l’istantanea.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>L’istantanea è stata salvata.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Velocità</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>Una vista</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>Sedici viste</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>Quattro viste</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>Nove viste</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Viste</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Sempre in primo piano</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Mai in primo piano</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>In primo piano durante la riproduzione</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Arresta</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>Questo URL non è né una registrazione, né un record del disco del registratore, né uno stream dal vivo (rtsp o vorn con mode=real, idc e ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Audio attivo</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Audio disattivato</translation>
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
        <translation>Riduci a icona</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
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
        <translation>File video</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>Impossibile caricare la traduzione per questa lingua: il lettore resta in inglese.</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>CAN</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>principale</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>secondario</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>Impossibile riprodurre %1: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>il file non c’è più (spostato o eliminato)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>nessun permesso di leggere il file</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>il file è vuoto (0 byte)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>la registrazione è troncata o danneggiata (manca l’indice)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>nessun video nel file (solo audio)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>non è un formato di registrazione che il lettore legge</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>il percorso è troppo lungo per il lettore</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>Non aggiunti:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>non è una registrazione video che il lettore riproduce (.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>Flusso ripristinato: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>Flusso perso: %1 (%2). Nuova connessione tra %3 s (tentativo %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>Flusso rifiutato: %1 (%2). Nessun nuovo tentativo: modificate il flusso o apritelo di nuovo.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>nome utente o password errati</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>nessun flusso di questo nome a questo indirizzo</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>la telecamera è occupata</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>nessuno risponde a questo indirizzo</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>il flusso non ha immagini che il lettore possa mostrare</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>la telecamera ha chiuso il flusso</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>nessuna immagine da 10 s</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>il flusso non è leggibile</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — nuova connessione…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — nessun nuovo tentativo</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>Impossibile leggere per intero la playlist %1: sono state lette %2 voci. Il file originale è conservato come %3.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>Impossibile leggere il file delle impostazioni; si usano quelle predefinite. Il file originale è conservato come %1.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>Un salvataggio interrotto ha lasciato questo file vuoto; è stato conservato: %1. Eliminalo se non ti serve.</translation>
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
        <translation>Il disco o la cartella è di sola lettura.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>Non si dispone dell'autorizzazione a scrivere in questa posizione.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>Il disco è pieno.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>Il nome è troppo lungo per questo disco.</translation>
    </message>
</context>
</TS>
