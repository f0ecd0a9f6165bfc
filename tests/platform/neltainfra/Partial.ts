<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>K9001_Yes</source>
        <translation>Ja</translation>
    </message>
</context>
</TS>
