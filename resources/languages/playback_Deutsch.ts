<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Schnappschuss</translation>
    </message>
    <message>
        <source>K3531_Slow</source>
        <translation>Langsamer</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>K3530_Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>K3532_Fast</source>
        <translation>Schneller</translation>
    </message>
    <message>
        <source>K0805_CaptureFailed</source>
        <translation>Der Schnappschuss konnte nicht aufgenommen werden.</translation>
    </message>
    <message>
        <source>K4781_CUID: </source>
        <translation>CUID: </translation>
    </message>
    <message>
        <source>K4782_---&gt;</source>
        <translation> ---&gt; </translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>K2051_RecPath</source>
        <translation>Aufnahmeordner</translation>
    </message>
    <message>
        <source>K3515_NoTask</source>
        <translation>Keine Downloads</translation>
    </message>
    <message>
        <source>K3516_StopDownload</source>
        <translation>Download anhalten</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>Die Aufnahme konnte nicht heruntergeladen werden.</translation>
    </message>
    <message>
        <source>K3524_FileFormat</source>
        <translation>Dateiformat</translation>
    </message>
    <message>
        <source>K3539_Cut</source>
        <translation>Schneiden</translation>
    </message>
    <message>
        <source>K3552_Hour</source>
        <translation>Stunde</translation>
    </message>
    <message>
        <source>K3553_Minute</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>K3554_Second</source>
        <translation>Sekunde</translation>
    </message>
    <message>
        <source>K3555_FileSizeLeft</source>
        <translation>verbleibend</translation>
    </message>
    <message>
        <source>K3556_TotalFileSize</source>
        <translation>gesamt</translation>
    </message>
    <message>
        <source>K3557_Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>K3558_ShowInFolder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>K3581_PlayBackDownload</source>
        <translation>Aufnahme-Downloads</translation>
    </message>
    <message>
        <source>K3582_Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>K3583_Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>K3584_Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>K3588_StopDownloadSuccess</source>
        <translation>Der Download wurde angehalten.</translation>
    </message>
    <message>
        <source>K3589_StopDownloadFail</source>
        <translation>Der Download konnte nicht angehalten werden.</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>K5326_QuickTop</source>
        <translation>Als Nächstes laden</translation>
    </message>
    <message>
        <source>K6498_ClearAll</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>K3587_JoinDownloadQueueSuccess</source>
        <translation>Der Download wurde in die Warteschlange gestellt.</translation>
    </message>
    <message>
        <source>K3590_DownloadFolderErr</source>
        <translation>Der Download-Ordner konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>K3737_RecordServer</source>
        <translation>Aufnahmeserver</translation>
    </message>
    <message>
        <source>K3591_DownloadStalled</source>
        <translation>Der Download hat zu lange nichts geschrieben und wurde angehalten.</translation>
    </message>
    <message>
        <source>K3592_DownloadRefused</source>
        <translation>Die Aufnahme konnte nicht zum Herunterladen geöffnet werden.</translation>
    </message>
    <message>
        <source>K3593_DownloadDiskFull</source>
        <translation>Der Zieldatenträger ist voll.</translation>
    </message>
    <message>
        <source>K3594_DownloadNoReplace</source>
        <translation>Nichts wurde geschrieben: Das Dateisystem des Download-Ordners kann keine Datei hinzufügen, ohne eine andere zu ersetzen.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>Ein unterbrochenes Speichern hat diese leere Datei hinterlassen; sie wurde behalten: %1. Löschen Sie sie, wenn Sie sie nicht brauchen.</translation>
    </message>
</context>
<context>
    <name>lxcplayer</name>
    <message>
        <source>Playlist</source>
        <translation>Wiedergabeliste</translation>
    </message>
</context>
<context>
    <name>PageRecordServerConfig</name>
    <message>
        <source>K0020_Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Streamtyp</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Startzeit</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>Endzeit</translation>
    </message>
    <message>
        <source>K3713_DiskStatus</source>
        <translation>Plattenstatus</translation>
    </message>
    <message>
        <source>K3718_Format</source>
        <translation>Formatieren</translation>
    </message>
    <message>
        <source>K3719_DiskInit</source>
        <translation>Platten einrichten</translation>
    </message>
    <message>
        <source>K3720_ChnManage</source>
        <translation>Kanalverwaltung</translation>
    </message>
    <message>
        <source>K3721_RecordSearch</source>
        <translation>Aufnahmesuche</translation>
    </message>
    <message>
        <source>K3722_RecordChnList</source>
        <translation>Aufnahmekanäle</translation>
    </message>
    <message>
        <source>K3724_BlockStatus</source>
        <translation>Blockstatus</translation>
    </message>
    <message>
        <source>K3739_CUIDTip</source>
        <translation>CUID leer lassen, um alle Kanäle zu durchsuchen.</translation>
    </message>
</context>
</TS>
