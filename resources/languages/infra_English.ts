<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QObject</name>
    <message>
        <source>K9001_Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>K9002_No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>K9003_Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K9004_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K9005_Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>K9007_Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>K9008_Maximize</source>
        <translation>Maximize</translation>
    </message>
</context>
</TS>
