<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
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
</context>
</TS>
