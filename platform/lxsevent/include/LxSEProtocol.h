#pragma once

#include <QByteArray>
#include <cstdint>

// The wire protocol between devices and the event server, over one TCP connection per device.
//
// Every message is a frame: a 4-byte big-endian length N (1 .. MaxFrameLength), then N bytes:
// one command byte followed by its body. Integers are big-endian; a text is a 16-bit length
// followed by that many UTF-8 bytes. A frame that is too long or whose body does not decode
// closes the connection.
//
// Peer to server:
//   0x01 Register  u8 version (1), u8 role (0 device, 1 server, 2 client), i32 device type,
//                  text name (1..64 bytes), text user (..64), text password (..128)
//   0x02 Event     u32 sequence, i32 event code, i64 time (ms since 1970 UTC, 0 = the server's clock),
//                  text description (..1024), u32 picture length (..MaxPictureLength), picture bytes
//   0x03 Ping      u32 token
// Server to peer:
//   0x81 RegisterReply  i32 result
//   0x82 EventAck       u32 sequence, i32 result; sent once the event is in the database
//   0x83 Pong           u32 token
//
// A connection must register first, within RegisterTimeoutMs of connecting (bytes sent meanwhile do
// not extend it), in a frame of at most MaxRegisterFrameLength; the user and password must match a
// device account of the imported security file. A connection turned away while it has not registered,
// because too many others wait to register, gets RegisterReply ResultBusy before it is closed.
// A refused registration gets its reply and the
// connection is closed. After a few refused registrations from one address, further ones from there
// are refused unchecked for a growing while. A registered connection that sends nothing for IdleTimeoutMs is closed
// (send a Ping to keep it). Only devices (role 0) send events and appear in the device table; a
// device registering under the name of an online device takes its place. Roles 1 and 2 announce a
// bound server or a client to the console; past the server's limit on them they get ResultDeviceLimit.
namespace LxSE
{

constexpr uint32_t MaxFrameLength = 4u * 1024u * 1024u;
constexpr uint32_t MaxPictureLength = MaxFrameLength - 2048u;
constexpr int MaxNameLength = 64;
constexpr int MaxUserLength = 64;
constexpr int MaxPasswordLength = 128;
constexpr int MaxTextLength = 1024;
constexpr uint8_t ProtocolVersion = 1;
constexpr int RegisterTimeoutMs = 10000;
// The longest Register frame: command, version, role, type and the three texts at their limits.
constexpr uint32_t MaxRegisterFrameLength =
    1 + 1 + 1 + 4 + (2 + MaxNameLength) + (2 + MaxUserLength) + (2 + MaxPasswordLength);
constexpr int IdleTimeoutMs = 90000;

enum Command : uint8_t {
    CmdRegister = 0x01,
    CmdEvent = 0x02,
    CmdPing = 0x03,
    CmdRegisterReply = 0x81,
    CmdEventAck = 0x82,
    CmdPong = 0x83,
};

enum Role : uint8_t {
    RoleDevice = 0,
    RoleServer = 1,
    RoleClient = 2,
};

enum Result : int32_t {
    ResultOk = 0,
    ResultBadRequest = 1,
    ResultNotAuthorised = 2,
    ResultDeviceLimit = 3,
    ResultNotRegistered = 4,
    ResultStoreFailed = 5,
    ResultBusy = 6,
};

struct RegisterMsg {
    uint8_t version = ProtocolVersion;
    uint8_t role = RoleDevice;
    int32_t type = 0;
    QByteArray name;
    QByteArray user;
    QByteArray password;
};

struct EventMsg {
    uint32_t seq = 0;
    int32_t code = 0;
    int64_t time = 0;
    QByteArray text;
    QByteArray picture;
};

QByteArray EncodeRegister(const RegisterMsg& msg);
QByteArray EncodeEvent(const EventMsg& msg);
QByteArray EncodePing(uint32_t token);
QByteArray EncodeRegisterReply(int32_t result);
QByteArray EncodeEventAck(uint32_t seq, int32_t result);
QByteArray EncodePong(uint32_t token);

// Each returns false when the body does not decode or breaks a limit above.
bool DecodeRegister(const QByteArray& body, RegisterMsg* msg);
bool DecodeEvent(const QByteArray& body, EventMsg* msg);
bool DecodeU32(const QByteArray& body, uint32_t* value);
bool DecodeRegisterReply(const QByteArray& body, int32_t* result);
bool DecodeEventAck(const QByteArray& body, uint32_t* seq, int32_t* result);

// Cuts a byte stream into frames. Its buffer keeps its room between frames, so a steady stream of
// large frames does not allocate for every read.
class FrameReader
{
public:
    enum State { NeedMore = 0, Frame = 1, Broken = -1 };

    void Append(const char* data, int size);
    void Append(const QByteArray& data) { Append(data.constData(), data.size()); }
    // For reading straight into the buffer: Room gives *data with room for size bytes at the end;
    // Commit then keeps the first n of them (n <= size).
    int Room(int size, char** data);
    void Commit(int n);
    // Frame: *command and *body hold the next frame; body views the reader's buffer and stays valid
    // only until the next call on the reader (the decoders copy what they keep).
    // Broken: the stream is unusable from here on.
    State Next(uint8_t* command, QByteArray* body);
    int Buffered() const { return m_buffer.size() - m_offset; }
    // The memory the reader holds.
    int Held() const { return m_buffer.capacity(); }
    // Frames longer than this (at most MaxFrameLength) break the stream.
    void SetMaxLength(uint32_t length) { m_maxLength = qMin(length, MaxFrameLength); }
    // Gives the memory back when nothing is buffered.
    void Release();

private:
    void MakeRoom(int size);

    QByteArray m_buffer;
    int m_offset = 0;
    int m_roomAt = -1;
    uint32_t m_maxLength = MaxFrameLength;
    bool m_broken = false;
};

} // namespace LxSE
