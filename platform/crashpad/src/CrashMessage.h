#pragma once

#include <cstdint>

namespace crashpad
{
namespace internal
{

// What the crashing process sends to the handler over their socket pair; the handler answers each
// message with kDoneByte once the report is on disk, and sends kReadyByte once after start.
constexpr std::uint32_t kCrashMagic = 0x3152434e;
constexpr int kMaxFrames = 64;
constexpr char kReadyByte = 'R';
constexpr char kDoneByte = 'D';
constexpr const char* kHandshakeFdArgument = "--handshake-fd=";
constexpr const char* kDatabaseArgument = "--database=";
constexpr const char* kMetricsArgument = "--metrics-dir=";
constexpr const char* kAnnotationArgument = "--annotation=";

struct CrashMessage {
    std::uint32_t magic;
    std::int32_t signo;
    std::int32_t code;
    std::int32_t tid;
    std::int32_t frameCount;
    std::int32_t reserved;
    std::uint64_t faultAddress;
    std::uint64_t pc;
    std::int64_t timeSeconds;
    std::int64_t timeNanoseconds;
    std::uint64_t frames[kMaxFrames];
};

} // namespace internal
} // namespace crashpad
