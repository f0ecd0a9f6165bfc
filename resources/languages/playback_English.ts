<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QObject</name>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K3531_Slow</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K3530_Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>K3532_Fast</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>K4781_CUID: </source>
        <translation>CUID: </translation>
    </message>
    <message>
        <source>K4782_---&gt;</source>
        <translation> ---&gt; </translation>
    </message>
    <message>
        <source>K0805_CaptureFailed</source>
        <translation>The snapshot could not be taken.</translation>
    </message>
</context>
</TS>
