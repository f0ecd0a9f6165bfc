#pragma once

#include <cstdint>
#include <string>

// One client logged on to the management server, as LxSOnlineClients reports it.
struct LxSDTOClient {
    std::string address; // peer address and port, "127.0.0.1:50312" or "[::1]:50312"
    std::string account;
    std::string logonTime; // local time, ISO 8601 "yyyy-MM-ddTHH:mm:ss"
    uint64_t session = 0;  // the server's session number, rising in log-on order
};
