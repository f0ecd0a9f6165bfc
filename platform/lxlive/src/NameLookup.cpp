/*
 * Runs name resolution on a detached thread so that the caller can wait for it with a deadline and
 * a stop flag. The caller and the thread share a Lookup through a shared_ptr, and whichever lets
 * go last frees it, so a caller that gives up leaves the thread nothing dangling. A global counter
 * caps lookups in flight at kMostPending, and it counts threads whose caller has already returned.
 */
#include "NameLookup.h"

#include "SteadyClock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <system_error>
#include <thread>

namespace lxlive
{

namespace
{

// Lookups started and not yet done; a thread lowers it only after it has let go of everything it
// held.
std::atomic<int> g_pending{0};

// What the lookup's thread and the one waiting for it share; the last of them to let go frees it.
struct Lookup {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::vector<NameLookup::Address> found;
};

} // namespace

std::vector<NameLookup::Address> NameLookup::SystemResolver(const std::string& host, const std::string& port)
{
    std::vector<Address> out;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return out;
    for (addrinfo* a = found; a; a = a->ai_next) {
        // An entry too long for the Address's storage is passed over rather than copied.
        if (a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        Address address;
        memcpy(&address.address, a->ai_addr, a->ai_addrlen);
        address.size = a->ai_addrlen;
        out.push_back(address);
    }
    freeaddrinfo(found);
    return out;
}

int NameLookup::Pending()
{
    return g_pending.load();
}

int NameLookup::Resolve(const std::string& host, const std::string& port, const std::atomic<bool>* stop,
                        int64_t timeoutUs, std::vector<Address>* out, const Resolver& resolver)
{
    out->clear();
    // The place is taken before the check, so two callers racing for the last one cannot both get
    // it.
    if (++g_pending > kMostPending) {
        --g_pending;
        return kBusy;
    }
    auto shared = std::make_shared<Lookup>();
    try {
        // The thread gets its own copies: it may outlive this call and the client that made it.
        std::thread([shared, host = std::string(host), port = std::string(port), resolver]() mutable {
            {
                const std::shared_ptr<Lookup> lookup = std::move(shared);
                const Resolver resolve = std::move(resolver);
                std::vector<Address> found = resolve(host, port);
                std::lock_guard<std::mutex> hold(lookup->lock);
                lookup->found = std::move(found);
                lookup->finished = true;
                lookup->done.notify_all();
            }
            // The copies are emptied before the count drops, so a thread no longer counted holds
            // none of them.
            std::string().swap(host);
            std::string().swap(port);
            --g_pending;
        }).detach();
    } catch (const std::system_error&) {
        --g_pending;
        return kBusy;
    }
    const int64_t until = SteadyUs() + timeoutUs;
    std::unique_lock<std::mutex> hold(shared->lock);
    while (!shared->finished) {
        if (stop && stop->load())
            return kStopped;
        const int64_t left = until - SteadyUs();
        if (left <= 0)
            return kTimedOut;
        // Each wait is sliced to kStopSliceUs, so the stop flag is checked again even when no
        // notification comes.
        shared->done.wait_for(hold, std::chrono::microseconds(std::min(left, kStopSliceUs)));
    }
    *out = std::move(shared->found);
    // An empty answer, which is also what the system resolver gives when it fails, reads as not
    // found.
    return out->empty() ? kNotFound : 0;
}

} // namespace lxlive
