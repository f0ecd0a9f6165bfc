<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QObject</name>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>K0407_OnlineStat</source>
        <translation>Online state</translation>
    </message>
    <message>
        <source>K0429_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K0503_DevTypeIPC</source>
        <translation>IP camera</translation>
    </message>
    <message>
        <source>K0504_DevTypeNVR</source>
        <translation>Network video recorder</translation>
    </message>
    <message>
        <source>K0505_DevTypeMirel</source>
        <translation>Mirel device</translation>
    </message>
    <message>
        <source>K0506_DevTypeDalix</source>
        <translation>Dalix Record Server</translation>
    </message>
    <message>
        <source>K0506_DevTypeTamsu</source>
        <translation>Tamsu Event Server</translation>
    </message>
    <message>
        <source>K0508_DevTypeUNK</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>K2054_PicPath</source>
        <translation>Picture folder</translation>
    </message>
    <message>
        <source>K2056_SelectFilePath</source>
        <translation>Select a folder</translation>
    </message>
    <message>
        <source>K2350_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>K5028_TamsuStart</source>
        <translation>The event server has started.</translation>
    </message>
    <message>
        <source>K5029_TamsuStartFail</source>
        <translation>The event server could not start. Check the port and the folders, then save the settings again.</translation>
    </message>
    <message>
        <source>K5030_BoundServer</source>
        <translation>Bound server</translation>
    </message>
    <message>
        <source>K5031_MaxDevNum</source>
        <translation>Maximum devices</translation>
    </message>
    <message>
        <source>K5032_MaxPicDay</source>
        <translation>Days to keep pictures</translation>
    </message>
    <message>
        <source>K5033_MaxEvtDay</source>
        <translation>Maximum events</translation>
    </message>
    <message>
        <source>K5034_PathDBS</source>
        <translation>Database folder</translation>
    </message>
    <message>
        <source>K5341_EventServerReset</source>
        <translation>The event server restarts to use the new settings. Save now?</translation>
    </message>
    <message>
        <source>K5344_MaxDevsLessthanConnect</source>
        <translation>The maximum number of devices is lower than the number of devices already known.</translation>
    </message>
    <message>
        <source>K5345_NumberOutOfRange</source>
        <translation>%1 must be a whole number from 0 to 65535.</translation>
    </message>
    <message>
        <source>K5346_MaxDevNumZero</source>
        <translation>Maximum devices must be at least 1: with 0 the event server refuses every device.</translation>
    </message>
    <message>
        <source>K5347_DevRefusedLimit</source>
        <translation>Refused: the limit of %1 devices is reached</translation>
    </message>
    <message>
        <source>K6945_ExitEventServer</source>
        <translation>Do you really want to exit the event server?</translation>
    </message>
</context>
<context>
    <name>TamsuApplication</name>
    <message>
        <source>K5019_EventServer</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K3769_PgConfig</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K4550_PgMaintain</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>K3776_LbIP</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>K3772_LbPortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K3773_BtnEditPort</source>
        <translation>Change port</translation>
    </message>
    <message>
        <source>K3770_LbSecurity</source>
        <translation>Security file</translation>
    </message>
    <message>
        <source>K3771_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K3775_LbAutoRunWithSys</source>
        <translation>Start at log-on</translation>
    </message>
    <message>
        <source>K3747_RunTime</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>K0405_PortNum</source>
        <translation>Port</translation>
    </message>
</context>
</TS>
