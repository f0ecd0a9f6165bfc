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
</context>
</TS>
