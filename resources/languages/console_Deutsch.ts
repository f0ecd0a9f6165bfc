<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>K7101_WriteReadOnly</source>
        <translation>Der Datenträger oder Ordner ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>Es fehlt die Berechtigung, dort zu schreiben.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>Der Datenträger ist voll.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>Der Name ist für diesen Datenträger zu lang.</translation>
    </message>
    <message>
        <source>K7105_PortOutOfRange</source>
        <translation>Der Port muss eine ganze Zahl von 1 bis 65535 sein.</translation>
    </message>
    <message>
        <source>K6859_Runnig</source>
        <translation>läuft bereits.</translation>
    </message>
    <message>
        <source>K3740_Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>K3741_Msg</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>K3742_MsgContent</source>
        <translation>Möchten Sie den Aufnahmeserver wirklich beenden?</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>K4536_ServerExiting</source>
        <translation>Der Server wird beendet, bitte warten...</translation>
    </message>
    <message>
        <source>K6590_Day</source>
        <translation>Tag(e)</translation>
    </message>
    <message>
        <source>K0071_strMaximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>K0072_Str_MinWindow</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>K0073_Str_CloseWindow</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>K0405_PortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>K3534_Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>K3706_FileName</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>K3740_Config</source>
        <translation>Konsole öffnen</translation>
    </message>
    <message>
        <source>K3745_Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>K3747_RunTime</source>
        <translation>Laufzeit</translation>
    </message>
    <message>
        <source>K3765_ImportSecurityFail</source>
        <translation>Die Sicherheitsdatei konnte nicht importiert werden.</translation>
    </message>
    <message>
        <source>K3766_ImportSecurityOK</source>
        <translation>Die Sicherheitsdatei wurde importiert.</translation>
    </message>
    <message>
        <source>K3770_LbSecurity</source>
        <translation>Sicherheitsdatei</translation>
    </message>
    <message>
        <source>K3772_LbPortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K3776_LbIP</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>K4552_HvIP</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>K6950_NoticeRead</source>
        <translation>Als gelesen markieren</translation>
    </message>
</context>
</TS>
