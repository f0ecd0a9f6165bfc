<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>Cihaz</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Hata kodu</translation>
    </message>
</context>
</TS>
