<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>دستگاه</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>کانال</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>جریان اصلی</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>جریان فرعی</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>کد خطا</translation>
    </message>
</context>
</TS>
