#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/socket.h>

namespace lxlive
{

// A host name looked up on a thread of its own, so that a name server that does not answer never keeps a view from
// stopping: the wait ends at the stop flag or the time-out, and the lookup left behind ends by itself and frees what
// it found. How many may be left running at once is bounded.
class NameLookup
{
public:
    struct Address {
        sockaddr_storage address{};
        socklen_t size = 0;
    };
    using Resolver = std::function<std::vector<Address>(const std::string& host, const std::string& port)>;

    static constexpr int kNotFound = -1;
    static constexpr int kTimedOut = -2;
    static constexpr int kStopped = -3;
    static constexpr int kBusy = -4;
    // Lookups running at once, those given up on included.
    static constexpr int kMostPending = 32;

    // 0 with the addresses in out, else one of the codes above.
    static int Resolve(const std::string& host, const std::string& port, const std::atomic<bool>* stop,
                       int64_t timeoutUs, std::vector<Address>* out, const Resolver& resolver);
    // The system's resolver, for stream sockets.
    static std::vector<Address> SystemResolver(const std::string& host, const std::string& port);
    static int Pending();
};

} // namespace lxlive
