<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>อุปกรณ์</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>ช่อง</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>สตรีมหลัก</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>สตรีมรอง</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>รหัสข้อผิดพลาด</translation>
    </message>
</context>
</TS>
