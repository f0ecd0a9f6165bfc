<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>K9001_Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>K9002_No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>K9003_Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K9004_Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>K9005_Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>K9007_Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>K9008_Maximize</source>
        <translation>Maximieren</translation>
    </message>
</context>
</TS>
