<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>Zařízení</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Kanál</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Hlavní stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Vedlejší stream</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Kód chyby</translation>
    </message>
</context>
</TS>
