<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QObject</name>
    <message>
        <source>K7101_WriteReadOnly</source>
        <translation>The disk or folder is read-only.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>There is no permission to write there.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>The name is too long for that disk.</translation>
    </message>
    <message>
        <source>K7105_PortOutOfRange</source>
        <translation>The port must be a whole number from 1 to 65535.</translation>
    </message>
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
    <message>
        <source>K0071_strMaximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>K0072_Str_MinWindow</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>K0073_Str_CloseWindow</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>K0405_PortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K3534_Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>K3706_FileName</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>K3740_Config</source>
        <translation>Open console</translation>
    </message>
    <message>
        <source>K3745_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>K3747_RunTime</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>K3765_ImportSecurityFail</source>
        <translation>The security file could not be imported.</translation>
    </message>
    <message>
        <source>K3766_ImportSecurityOK</source>
        <translation>The security file was imported.</translation>
    </message>
    <message>
        <source>K3770_LbSecurity</source>
        <translation>Security file</translation>
    </message>
    <message>
        <source>K3772_LbPortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K3776_LbIP</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>K4552_HvIP</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>K6950_NoticeRead</source>
        <translation>Mark as read</translation>
    </message>
</context>
</TS>
