<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Schnappschuss</translation>
    </message>
    <message>
        <source>K3531_Slow</source>
        <translation>Langsamer</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>K3530_Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>K3532_Fast</source>
        <translation>Schneller</translation>
    </message>
    <message>
        <source>K0805_CaptureFailed</source>
        <translation>Der Schnappschuss konnte nicht aufgenommen werden.</translation>
    </message>
    <message>
        <source>K4781_CUID: </source>
        <translation>CUID: </translation>
    </message>
    <message>
        <source>K4782_---&gt;</source>
        <translation> ---&gt; </translation>
    </message>
</context>
<context>
    <name>lxcplayer</name>
    <message>
        <source>Playlist</source>
        <translation>Wiedergabeliste</translation>
    </message>
</context>
</TS>
