<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>Urządzenie</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Kanał</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Strumień główny</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Strumień pomocniczy</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Kod błędu</translation>
    </message>
</context>
</TS>
