<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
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
        <translation>Flujo principal</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Flujo secundario</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Código de error</translation>
    </message>
</context>
</TS>
