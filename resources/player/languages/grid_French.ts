<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Flux principal</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Flux secondaire</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Code d'erreur</translation>
    </message>
</context>
</TS>
