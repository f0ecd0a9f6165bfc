<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>התקן</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>ערוץ</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>זרם ראשי</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>זרם משני</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>קוד שגיאה</translation>
    </message>
</context>
</TS>
