<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub stream</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Error code</translation>
    </message>
</context>
</TS>
