<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Flusso principale</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Flusso secondario</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Codice di errore</translation>
    </message>
</context>
</TS>
