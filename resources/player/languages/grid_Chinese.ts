<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>错误码</translation>
    </message>
</context>
</TS>
