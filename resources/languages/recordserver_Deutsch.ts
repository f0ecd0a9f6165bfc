<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DalixRecordServer</name>
    <message>
        <source>K3719_DiskInit</source>
        <translation>Platten einrichten</translation>
    </message>
    <message>
        <source>K3720_ChnManage</source>
        <translation>Kanalverwaltung</translation>
    </message>
    <message>
        <source>K3713_DiskStatus</source>
        <translation>Plattenstatus</translation>
    </message>
    <message>
        <source>K3721_RecordSearch</source>
        <translation>Aufnahmesuche</translation>
    </message>
    <message>
        <source>K3769_PgConfig</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>K3771_Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>K0506_DevTypeDalix</source>
        <translation>Dalix-Aufnahmeserver</translation>
    </message>
    <message>
        <source>CUID:</source>
        <translation>CUID:</translation>
    </message>
    <message>
        <source>K6453_Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>K3775_LbAutoRunWithSys</source>
        <translation>Bei Anmeldung starten</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>K3744_DalixStart</source>
        <translation>Der Aufnahmeserver wurde gestartet.</translation>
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
        <source>K3713_DiskStatus</source>
        <translation>Plattenstatus</translation>
    </message>
    <message>
        <source>K3721_RecordSearch</source>
        <translation>Aufnahmesuche</translation>
    </message>
    <message>
        <source>K3718_Format</source>
        <translation>Formatieren</translation>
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
        <source>K0637_StreamType</source>
        <translation>Streamtyp</translation>
    </message>
    <message>
        <source>K0020_Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>K6090_HDDFull</source>
        <translation>Wenn eine Platte voll ist</translation>
    </message>
    <message>
        <source>K6107_Overwrite</source>
        <translation>Älteste überschreiben</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Hauptstream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Substream</translation>
    </message>
    <message>
        <source>K3711_DiskNo</source>
        <translation>Platten-Nr.</translation>
    </message>
    <message>
        <source>K4777_DiskFormat</source>
        <translation>Platte formatieren</translation>
    </message>
    <message>
        <source>K4778_DiskFormatInfo</source>
        <translation>Beim Formatieren werden alle Aufnahmen der gewählten Platten gelöscht. Fortfahren?</translation>
    </message>
    <message>
        <source>K6948_SelectDisk</source>
        <translation>Bitte zuerst mindestens eine Platte wählen.</translation>
    </message>
    <message>
        <source>K0474_Operattion</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>K3705_RecordType</source>
        <translation>Aufnahmeart</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>K3710_UnFormat</source>
        <translation>Nicht formatiert</translation>
    </message>
    <message>
        <source>K3784_DiskErr</source>
        <translation>Beschädigt</translation>
    </message>
    <message>
        <source>K3707_OnRecord</source>
        <translation>Nimmt auf</translation>
    </message>
    <message>
        <source>K3709_Idle</source>
        <translation>Leerlauf</translation>
    </message>
    <message>
        <source>K3701_FileSize</source>
        <translation>Dateigröße</translation>
    </message>
    <message>
        <source>K3702_Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>K3746_DalixFail</source>
        <translation>Kein Aufnahme-Dateisystem gefunden: der Aufnahmeserver läuft nicht.</translation>
    </message>
    <message>
        <source>K3748_DalixStartFail</source>
        <translation>%1 (der Aufnahmeserver konnte auf diesem Port nicht starten)</translation>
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
    <message>
        <source>K4779_ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>K4763_CUID</source>
        <translation>CUID</translation>
    </message>
    <message>
        <source>K3738_MediaType</source>
        <translation>Medientyp</translation>
    </message>
    <message>
        <source>K3727_TotalTime</source>
        <translation>Gesamtzeit (s)</translation>
    </message>
    <message>
        <source>K3728_FileNum</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>K3729_FrameNum</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>K0642_ThirdStream</source>
        <translation>Dritter Stream</translation>
    </message>
    <message>
        <source>K4780_--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>K3732_ScheduleRecord</source>
        <translation>Zeitplanaufnahme</translation>
    </message>
    <message>
        <source>K3725_ChnName</source>
        <translation>Kanalname</translation>
    </message>
    <message>
        <source>K3734_BitRate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>K3726_RecordStatus</source>
        <translation>Aufnahmestatus</translation>
    </message>
    <message>
        <source>K3715_DiskName</source>
        <translation>Plattenname</translation>
    </message>
    <message>
        <source>K3712_DiskSpace</source>
        <translation>Speicher (belegt/gesamt)</translation>
    </message>
    <message>
        <source>K3714_DiskType</source>
        <translation>Plattentyp</translation>
    </message>
    <message>
        <source>K3716_DiskPath</source>
        <translation>Plattenpfad</translation>
    </message>
    <message>
        <source>K3526_SerialNumber</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>K3527_EncodeingFormat</source>
        <translation>Kodierung</translation>
    </message>
    <message>
        <source>K3733_EventRecord</source>
        <translation>Ereignisaufnahme</translation>
    </message>
    <message>
        <source>K3731_ManualRecord</source>
        <translation>Manuelle Aufnahme</translation>
    </message>
    <message>
        <source>K3735_FPS</source>
        <translation>FPS</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>K3750_BlockQueryFail</source>
        <translation>Die Blockabfrage ist fehlgeschlagen (Fehler %1).</translation>
    </message>
    <message>
        <source>K3751_SearchFail</source>
        <translation>Die Suche ist fehlgeschlagen (Fehler %1).</translation>
    </message>
    <message>
        <source>K3752_DiskFormatOK</source>
        <translation>Die Platten sind formatiert.</translation>
    </message>
    <message>
        <source>K3749_DiskFormatFail</source>
        <translation>Formatieren fehlgeschlagen (Fehler %1).</translation>
    </message>
    <message>
        <source>K3717_OnRW</source>
        <translation>Lesen und Schreiben</translation>
    </message>
    <message>
        <source>K3781_OnWrite</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>K3708_OnRead</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>K3783_DiskFull</source>
        <translation>Platte voll</translation>
    </message>
    <message>
        <source>K3756_WriteErr</source>
        <translation>Schreibfehler</translation>
    </message>
    <message>
        <source>K3753_DiskStopped</source>
        <translation>Platte %1: %2. Die Aufzeichnung darauf ist angehalten; sie läuft von selbst weiter, sobald die Platte wieder beschreibbar ist.</translation>
    </message>
    <message>
        <source>K3754_DiskResumed</source>
        <translation>Platte %1 ist wieder beschreibbar: die Aufzeichnung läuft weiter.</translation>
    </message>
    <message>
        <source>K3757_DiskFilling</source>
        <translation>Platte %1 ist voll: darauf beginnt kein neuer Block mehr. Die Datenströme, die darauf noch aufzeichnen, halten nacheinander an, sobald ihre Blöcke voll sind; die Aufzeichnung läuft von selbst weiter, sobald die Platte wieder Platz hat.</translation>
    </message>
    <message>
        <source>K3758_DiskFailing</source>
        <translation>Platte %1: %2. Die Datenströme, die darauf noch aufzeichnen, halten nacheinander an, sobald ihr Schreiben fehlschlägt; die Aufzeichnung läuft von selbst weiter, sobald die Platte wieder beschreibbar ist.</translation>
    </message>
    <message>
        <source>K3759_FullWriting</source>
        <translation>Voll, schreibt noch</translation>
    </message>
    <message>
        <source>K3760_ErrWriting</source>
        <translation>Schreibfehler, schreibt noch</translation>
    </message>
</context>
<context>
    <name>PageRecordServerDiskStatus</name>
    <message>
        <source>K3777_FormatState</source>
        <translation>Formatiert</translation>
    </message>
    <message>
        <source>K3778_MountState</source>
        <translation>Eingebunden</translation>
    </message>
    <message>
        <source>K3779_ReadyState</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>K3780_OnRead</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>K3781_OnWrite</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>K3782_Sleep</source>
        <translation>Ruhezustand</translation>
    </message>
    <message>
        <source>K3783_DiskFull</source>
        <translation>Platte voll</translation>
    </message>
    <message>
        <source>K3784_DiskErr</source>
        <translation>Plattenfehler</translation>
    </message>
    <message>
        <source>K3785_Opening</source>
        <translation>Wird geöffnet</translation>
    </message>
    <message>
        <source>K3786_Closed</source>
        <translation>Geschlossen</translation>
    </message>
    <message>
        <source>K3787_VersionObsolete</source>
        <translation>Version veraltet</translation>
    </message>
    <message>
        <source>K3788_SwitchIP</source>
        <translation>Adresse gewechselt</translation>
    </message>
</context>
</TS>
