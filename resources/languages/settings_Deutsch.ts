<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>K0032_MainView</source>
        <translation>Hauptansicht</translation>
    </message>
    <message>
        <source>K0103_SpecChars</source>
        <translation>Der Name darf weder |, / noch \ enthalten</translation>
    </message>
    <message>
        <source>K0461_PasswordErr</source>
        <translation>Benutzername oder Passwort ist falsch</translation>
    </message>
    <message>
        <source>K2002_Base</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>K2050_FileSave</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>K2200_AlarmSound</source>
        <translation>Alarmtöne</translation>
    </message>
    <message>
        <source>K2210_HvNo</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>K2211_HvType</source>
        <translation>Alarmtyp</translation>
    </message>
    <message>
        <source>K2212_HvAudioFile</source>
        <translation>Tondatei</translation>
    </message>
    <message>
        <source>K2214_SelectAudioFile</source>
        <translation>Tondatei wählen</translation>
    </message>
    <message>
        <source>K2220_MobeileDetection</source>
        <translation>Bewegungserkennung</translation>
    </message>
    <message>
        <source>K2221_AudioVedioAbnor</source>
        <translation>Audio- oder Videostörung</translation>
    </message>
    <message>
        <source>K2222_AlarmIn</source>
        <translation>Alarmeingang</translation>
    </message>
    <message>
        <source>K2223_AIAlarm</source>
        <translation>Intelligenter Alarm</translation>
    </message>
    <message>
        <source>K2225_DeviceErr</source>
        <translation>Gerätefehler</translation>
    </message>
    <message>
        <source>K2226_AccessControl</source>
        <translation>Zutrittskontrolle</translation>
    </message>
    <message>
        <source>K2227_OtherAlarm</source>
        <translation>Anderer Alarm</translation>
    </message>
    <message>
        <source>K2228_UserDefineType</source>
        <translation>Eigener Alarm</translation>
    </message>
    <message>
        <source>K2250_ToolBar</source>
        <translation>Werkzeugleisten</translation>
    </message>
    <message>
        <source>K2300_E-MAIL</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>K2352_Unsaved</source>
        <translation>Nicht gespeichert</translation>
    </message>
    <message>
        <source>K2353_ChangesLost</source>
        <translation>Nicht gespeicherte Änderungen wurden verworfen:</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>K2355_SaveSuccessfully</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>K2357_SaveFailed</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>K2359_SendErr</source>
        <translation>Die Mail konnte nicht gesendet werden</translation>
    </message>
    <message>
        <source>K2359_SendSuccess</source>
        <translation>Die Testmail wurde gesendet</translation>
    </message>
    <message>
        <source>K3544_Audio</source>
        <translation>Tondateien</translation>
    </message>
    <message>
        <source>K6860_VideoSetting</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K6861_PlaybackConfig</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>K6929_EmailNotEmpty</source>
        <translation>Mindestens einen Empfänger eingeben</translation>
    </message>
    <message>
        <source>K6934_PathSelect</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>K6935_SMTPNotEmpty</source>
        <translation>SMTP-Server eingeben</translation>
    </message>
    <message>
        <source>K6936_LogOnNeedsEncryption</source>
        <translation>Der Server verlangt eine Anmeldung: STARTTLS wählen, damit das Passwort nicht offen gesendet wird</translation>
    </message>
</context>
<context>
    <name>SysConfig</name>
    <message>
        <source>K2054_PicPath</source>
        <translation>Bildordner</translation>
    </message>
    <message>
        <source>K2350_Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>K2002_Base</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>K2003_LogSaveTime</source>
        <translation>Protokolle aufbewahren</translation>
    </message>
    <message>
        <source>K2004_OneDay</source>
        <translation>Einen Tag</translation>
    </message>
    <message>
        <source>K2005_OneWeek</source>
        <translation>Eine Woche</translation>
    </message>
    <message>
        <source>K2006_HalfMonth</source>
        <translation>Einen halben Monat</translation>
    </message>
    <message>
        <source>K2007_OneMonth</source>
        <translation>Einen Monat</translation>
    </message>
    <message>
        <source>K2008_TwoMonth</source>
        <translation>Zwei Monate</translation>
    </message>
    <message>
        <source>K2009_ThreeMonth</source>
        <translation>Drei Monate</translation>
    </message>
    <message>
        <source>K2010_SixMonth</source>
        <translation>Sechs Monate</translation>
    </message>
    <message>
        <source>K2015_StartWithLastState</source>
        <translation>Mit dem letzten Zustand starten</translation>
    </message>
    <message>
        <source>K2016_AutoRunWhenBoot</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>K2017_AutoFullScreen</source>
        <translation>Im Vollbild öffnen</translation>
    </message>
    <message>
        <source>K2050_FileSave</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>K2051_RecPath</source>
        <translation>Aufnahmeordner</translation>
    </message>
    <message>
        <source>K2052_RecordRule</source>
        <translation>Namen der Aufnahmen</translation>
    </message>
    <message>
        <source>K2053_RecordPacketType</source>
        <translation>Aufnahmeformat</translation>
    </message>
    <message>
        <source>K2055_PictureRule</source>
        <translation>Namen der Bilder</translation>
    </message>
    <message>
        <source>K2101_CapturePicFormat</source>
        <translation>Format der Schnappschüsse</translation>
    </message>
    <message>
        <source>K2102_JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>K2104_BMP</source>
        <translation>BMP</translation>
    </message>
    <message>
        <source>K2110_MergeRate</source>
        <translation>Dateien zusammenführen</translation>
    </message>
    <message>
        <source>K2111_MergeNIL</source>
        <translation>Nicht zusammenführen</translation>
    </message>
    <message>
        <source>K2112_MergeFirst</source>
        <translation>Ab der ersten zusammenführen</translation>
    </message>
    <message>
        <source>K2113_MergeLast</source>
        <translation>Ab der letzten zusammenführen</translation>
    </message>
    <message>
        <source>K2120_VSearchLocation</source>
        <translation>Aufnahmen suchen in</translation>
    </message>
    <message>
        <source>K2121_VCLOUD</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>K2122_VDalix</source>
        <translation>Aufnahmeserver</translation>
    </message>
    <message>
        <source>K2130_PriorPlay</source>
        <translation>Vor dem Ereignis abspielen</translation>
    </message>
    <message>
        <source>K2131_OneSecond</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source>K2132_FiveSeconds</source>
        <translation>5 Sekunden</translation>
    </message>
    <message>
        <source>K2133_TenSeconds</source>
        <translation>10 Sekunden</translation>
    </message>
    <message>
        <source>K2134_HalfMinute</source>
        <translation>30 Sekunden</translation>
    </message>
    <message>
        <source>K2135_OneMinite</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>K2136_NintySeconds</source>
        <translation>90 Sekunden</translation>
    </message>
    <message>
        <source>K2137_HalfHour</source>
        <translation>30 Minuten</translation>
    </message>
    <message>
        <source>K2138_OneHour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>K2140_DalixPriority</source>
        <translation>Aufnahmeserver zuerst</translation>
    </message>
    <message>
        <source>K2141_OffPreview</source>
        <translation>Vorschau schließen</translation>
    </message>
    <message>
        <source>K2142_SmartRecord</source>
        <translation>Intelligente Wiedergabe</translation>
    </message>
    <message>
        <source>K2151_DisplayScale</source>
        <translation>Seitenverhältnis</translation>
    </message>
    <message>
        <source>K2152_Scale169</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>K2153_Scale43</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>K2154_Scale11</source>
        <translation>1:1</translation>
    </message>
    <message>
        <source>K2160_Quality</source>
        <translation>Wiedergabequalität</translation>
    </message>
    <message>
        <source>K2161_Vsmooth</source>
        <translation>Flüssig</translation>
    </message>
    <message>
        <source>K2162_Vclear</source>
        <translation>Klar</translation>
    </message>
    <message>
        <source>K2163_VHD</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>K2165_Frame</source>
        <translation>fps</translation>
    </message>
    <message>
        <source>K2171_HardDecoder</source>
        <translation>Hardware-Dekodierung</translation>
    </message>
    <message>
        <source>K2172_SmartReg</source>
        <translation>Intelligente Regeln anzeigen</translation>
    </message>
    <message>
        <source>K2200_AlarmSound</source>
        <translation>Alarmtöne</translation>
    </message>
    <message>
        <source>K2201_Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>K2250_ToolBar</source>
        <translation>Werkzeugleisten</translation>
    </message>
    <message>
        <source>K2251_ShowToolBar</source>
        <translation>Fensterwerkzeugleiste anzeigen</translation>
    </message>
    <message>
        <source>K2260_PreviewToolBar</source>
        <translation>Vorschau-Werkzeugleiste</translation>
    </message>
    <message>
        <source>K2261_PreviewToolBarInfo</source>
        <translation>Schaltflächen der Vorschau-Werkzeugleiste</translation>
    </message>
    <message>
        <source>K2270_PlaybackToolBar</source>
        <translation>Wiedergabe-Werkzeugleiste</translation>
    </message>
    <message>
        <source>K2271_PlaybackToolBarInfo</source>
        <translation>Schaltflächen der Wiedergabe-Werkzeugleiste</translation>
    </message>
    <message>
        <source>K2300_E-MAIL</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>K2301_SMTPServer</source>
        <translation>SMTP-Server</translation>
    </message>
    <message>
        <source>K2302_EncryptiontType</source>
        <translation>Verschlüsselung</translation>
    </message>
    <message>
        <source>K2303_NoEncryption</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>K2304_SSL</source>
        <translation>SSL</translation>
    </message>
    <message>
        <source>K2305_STARTTLS</source>
        <translation>STARTTLS</translation>
    </message>
    <message>
        <source>K2306_PortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K2308_Sender</source>
        <translation>Absender</translation>
    </message>
    <message>
        <source>K2309_User</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>K2310_Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>K2311_Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>K2312_Recipient_One</source>
        <translation>Empfänger 1</translation>
    </message>
    <message>
        <source>K2313_Recipient_Two</source>
        <translation>Empfänger 2</translation>
    </message>
    <message>
        <source>K2314_Recipient_Three</source>
        <translation>Empfänger 3</translation>
    </message>
    <message>
        <source>K2315_SendTestMail</source>
        <translation>Testmail senden</translation>
    </message>
    <message>
        <source>K2351_DefaultValue</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>K6344_Adaptive</source>
        <translation>An das Fenster anpassen</translation>
    </message>
    <message>
        <source>K6860_VideoSetting</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K6861_PlaybackConfig</source>
        <translation>Wiedergabe</translation>
    </message>
</context>
</TS>
