#pragma once

// The engine settings file ("dalixengine.ini", described in LxSRecord.h), read in one place for every engine.

#include <cstdint>
#include <string>
#include <vector>

struct LxFSChannelConfig {
    std::string cuid;
    std::string name;
    std::string mainSource; // a local path (absolute) or a stream URL
    std::string subSource;
    uint16_t recordType = 0;
};

struct LxFSConfig {
    bool found = false;
    std::string folder;             // the file's folder; relative paths are read from here
    std::string listen = "0.0.0.0"; // address the service port binds to
    std::string securityFolder;     // absolute
    std::vector<std::string> disks; // absolute folders
    uint64_t blockMB = 64;
    uint64_t capacityMB = 0;   // 0: the free space of the folder
    uint32_t fileSeconds = 60; // length of one recorded file
    std::vector<LxFSChannelConfig> channels;
};

// "dalixengine.ini" beside the executable.
std::string LxFSDefaultConfigFile();
LxFSConfig LxFSReadConfig(const std::string& path);
