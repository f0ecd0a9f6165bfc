<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>QObject</name>
    <message>
        <source>K0433_Device</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Дополнительный поток</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Код ошибки</translation>
    </message>
</context>
</TS>
