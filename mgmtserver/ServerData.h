#pragma once

#include <QSettings>

#include <cstdint>

// NeltaServer.ini, relative to the working directory, which NeltaServer never changes. Each reader opens it
// anew, so that what the operator edits there while the console runs is used from the next start.
constexpr char kServerSettingsFile[] = "NeltaServer.ini";

constexpr uint16_t kDefaultServerPort = 8088;

// Settings record of one page of the main window.
struct ServerData {
    virtual ~ServerData() = default;
    virtual bool Save() { return true; }
};

struct PgConfigData : ServerData {
    uint16_t port = kDefaultServerPort;
    bool runstartup = false;

    bool Save() override;
    virtual bool Load(bool defaults);
    PgConfigData& operator=(const PgConfigData& other);
};

struct PgMaintainData : ServerData {
    bool Save() override { return true; }
    virtual bool Load(bool) { return true; }
};

struct PgLogData : ServerData {
    bool Save() override { return true; }
    virtual bool Load(bool) { return true; }
};

// The records of all pages, made and loaded on first use and kept to the end of the process.
struct ServerDataSet {
    PgConfigData config;
    PgMaintainData maintain;
    PgLogData log;

    static ServerDataSet* Instance();
    PgConfigData* GetConfigData() { return &config; }
    PgMaintainData* GetMaintainData() { return &maintain; }
    PgLogData* GetLogData() { return &log; }
    bool SaveAll();
    bool LoadAll();
    static void Release();
};

// NeltaServer.ini holds the enciphered default password: it is kept readable by its owner only.
// Narrows the rights of an existing file; false when they cannot be set.
bool RestrictSettingsFile(const QString& path);
// Writes the settings to their file, replaced at once and owner-only even when it had wider rights;
// false when the file could not be written (what was on disk stays).
bool SyncOwnerOnly(QSettings& settings);

// Ports use the whole range 1 to 65535; anything else (0, above 65535, no number) is the default.
uint16_t SanitizePort(const QVariant& value);
