<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QObject</name>
    <message>
        <source>K6859_Runnig</source>
        <translation>is already running.</translation>
    </message>
    <message>
        <source>K3740_Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>K3741_Msg</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>K3742_MsgContent</source>
        <translation>Do you really want to exit the record server?</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K4536_ServerExiting</source>
        <translation>The server is shutting down, please wait...</translation>
    </message>
    <message>
        <source>K6590_Day</source>
        <translation>day(s)</translation>
    </message>
</context>
</TS>
