/*
 * Holds the record server's TCP port: Open binds a numeric address and starts a thread that polls
 * the socket and closes each accepted connection at once. Close stops that thread before closing
 * the socket.
 */
#include "SRListener.h"

#include "NeltaDebug.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SRListener::~SRListener()
{
    Close();
}

int SRListener::Open(const std::string& address, unsigned short port)
{
    // Reopening first releases the socket and thread of a previous open.
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* res = nullptr;
    const std::string service = std::to_string(port);
    // With AI_NUMERICHOST a host name is refused, not looked up; an empty address with AI_PASSIVE
    // binds the wildcard address. Only the first result is tried.
    if (getaddrinfo(address.empty() ? nullptr : address.c_str(), service.c_str(), &hints, &res) != 0 || !res)
        return -1;
    int fd = socket(res->ai_family, res->ai_socktype | SOCK_CLOEXEC, 0);
    const int one = 1;
    if (fd >= 0)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || bind(fd, res->ai_addr, res->ai_addrlen) != 0 || listen(fd, 16) != 0) {
        NELTA_LOG(NELTA_DBG_ERROR, "%s port %u: %s", address.c_str(), port, strerror(errno));
        if (fd >= 0)
            close(fd);
        freeaddrinfo(res);
        return -1;
    }
    freeaddrinfo(res);
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    // Reading the port back gives the port the system assigned when 0 was asked for.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    m_port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    m_fd = fd;
    m_stop = false;
    m_thread = std::thread(&SRListener::Run, this);
    return 0;
}

void SRListener::Close()
{
    // The thread is joined before the socket is closed, so Run never polls a closed descriptor;
    // the 200 ms poll bounds the wait.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_port = 0;
}

void SRListener::Run()
{
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        const int c = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0)
            close(c);
    }
}
