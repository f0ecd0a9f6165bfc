<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Gerätetyp</translation>
    </message>
    <message>
        <source>K0407_OnlineStat</source>
        <translation>Verbindungsstatus</translation>
    </message>
    <message>
        <source>K0429_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K0503_DevTypeIPC</source>
        <translation>IP-Kamera</translation>
    </message>
    <message>
        <source>K0504_DevTypeNVR</source>
        <translation>Netzwerk-Videorekorder</translation>
    </message>
    <message>
        <source>K0505_DevTypeMirel</source>
        <translation>Mirel-Gerät</translation>
    </message>
    <message>
        <source>K0506_DevTypeDalix</source>
        <translation>Dalix-Aufzeichnungsserver</translation>
    </message>
    <message>
        <source>K0506_DevTypeTamsu</source>
        <translation>Tamsu-Ereignisserver</translation>
    </message>
    <message>
        <source>K0508_DevTypeUNK</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>K2054_PicPath</source>
        <translation>Bildordner</translation>
    </message>
    <message>
        <source>K2056_SelectFilePath</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>K2350_Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Einstellungen speichern</translation>
    </message>
    <message>
        <source>K5028_TamsuStart</source>
        <translation>Der Ereignisserver wurde gestartet.</translation>
    </message>
    <message>
        <source>K5029_TamsuStartFail</source>
        <translation>Der Ereignisserver konnte nicht starten. Bitte Port und Ordner prüfen und die Einstellungen erneut speichern.</translation>
    </message>
    <message>
        <source>K5030_BoundServer</source>
        <translation>Gebundener Server</translation>
    </message>
    <message>
        <source>K5031_MaxDevNum</source>
        <translation>Höchstzahl Geräte</translation>
    </message>
    <message>
        <source>K5032_MaxPicDay</source>
        <translation>Tage für Bilder</translation>
    </message>
    <message>
        <source>K5033_MaxEvtDay</source>
        <translation>Höchstzahl Ereignisse</translation>
    </message>
    <message>
        <source>K5034_PathDBS</source>
        <translation>Datenbankordner</translation>
    </message>
    <message>
        <source>K5341_EventServerReset</source>
        <translation>Der Ereignisserver startet mit den neuen Einstellungen neu. Jetzt speichern?</translation>
    </message>
    <message>
        <source>K5344_MaxDevsLessthanConnect</source>
        <translation>Die Höchstzahl der Geräte ist kleiner als die Zahl der bekannten Geräte.</translation>
    </message>
    <message>
        <source>K5345_NumberOutOfRange</source>
        <translation>%1 muss eine ganze Zahl von 0 bis 65535 sein.</translation>
    </message>
    <message>
        <source>K5346_MaxDevNumZero</source>
        <translation>Die Höchstzahl der Geräte muss mindestens 1 sein: bei 0 weist der Ereignisserver jedes Gerät ab.</translation>
    </message>
    <message>
        <source>K5347_DevRefusedLimit</source>
        <translation>Abgewiesen: die Grenze von %1 Geräten ist erreicht</translation>
    </message>
    <message>
        <source>K6945_ExitEventServer</source>
        <translation>Den Ereignisserver wirklich beenden?</translation>
    </message>
</context>
<context>
    <name>TamsuApplication</name>
    <message>
        <source>K5019_EventServer</source>
        <translation>Ereignisserver</translation>
    </message>
    <message>
        <source>K3769_PgConfig</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>K4550_PgMaintain</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>K3776_LbIP</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>K3772_LbPortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K3773_BtnEditPort</source>
        <translation>Port ändern</translation>
    </message>
    <message>
        <source>K3770_LbSecurity</source>
        <translation>Sicherheitsdatei</translation>
    </message>
    <message>
        <source>K3771_Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>K3775_LbAutoRunWithSys</source>
        <translation>Bei Anmeldung starten</translation>
    </message>
    <message>
        <source>K3747_RunTime</source>
        <translation>Laufzeit</translation>
    </message>
    <message>
        <source>K0405_PortNum</source>
        <translation>Port</translation>
    </message>
</context>
</TS>
