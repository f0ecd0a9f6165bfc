#pragma once

#include <atomic>
#include <string>
#include <thread>

// The record server's TCP port. It holds the port while the server runs and accepts connections; no client
// protocol is served yet, so every connection is closed at once.
class SRListener
{
public:
    SRListener() = default;
    ~SRListener();

    // 0, or -1 when the address is not a numeric address or the port cannot be bound.
    int Open(const std::string& address, unsigned short port);
    void Close();
    unsigned short Port() const { return m_port; }

private:
    void Run();

    int m_fd = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
