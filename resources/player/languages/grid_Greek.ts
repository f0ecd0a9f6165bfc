<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>Συσκευή</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Κανάλι</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Κύρια ροή</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Δευτερεύουσα ροή</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Κωδικός σφάλματος</translation>
    </message>
</context>
</TS>
