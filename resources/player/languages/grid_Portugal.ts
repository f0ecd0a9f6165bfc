<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Fluxo principal</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Fluxo secundário</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Código de erro</translation>
    </message>
</context>
</TS>
