/*
 * Encodes and decodes the binary messages exchanged with devices and peers, and cuts a received
 * byte stream into frames. A frame is a 4-byte big-endian length counting the command byte and
 * body, the command byte, then big-endian integers and texts sent as a 16-bit length and their
 * bytes. Writer appends fields after a length slot that Done fills; Reader walks a body and fails
 * on any short field, oversized text or leftover byte. FrameReader keeps received bytes in one
 * buffer with a read offset: a caller takes room with Room, reads into it, Commits the count, then
 * pulls whole frames with Next.
 */
#include "LxSEProtocol.h"

#include <QtEndian>

namespace LxSE
{
namespace
{

class Writer
{
public:
    // The four zero bytes are the length slot that Done overwrites; the command byte follows it.
    explicit Writer(uint8_t command)
    {
        m_out.reserve(64);
        m_out.append(4, '\0');
        m_out.append(char(command));
    }
    void U8(uint8_t v) { m_out.append(char(v)); }
    void U16(uint16_t v)
    {
        char b[2];
        qToBigEndian(v, b);
        m_out.append(b, 2);
    }
    void U32(uint32_t v)
    {
        char b[4];
        qToBigEndian(v, b);
        m_out.append(b, 4);
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void I64(int64_t v)
    {
        char b[8];
        qToBigEndian(quint64(v), b);
        m_out.append(b, 8);
    }
    // A text longer than max bytes is cut, not refused, and the 16-bit length written is the size
    // after the cut.
    void Text(const QByteArray& t, int max)
    {
        const QByteArray cut = t.left(max);
        U16(uint16_t(cut.size()));
        m_out.append(cut);
    }
    void Bytes(const QByteArray& b) { m_out.append(b); }
    // The length excludes its own four bytes: a ping frame is 4 + 1 + 4 = 9 bytes and carries 5.
    QByteArray Done()
    {
        qToBigEndian(uint32_t(m_out.size() - 4), m_out.data());
        return m_out;
    }

private:
    QByteArray m_out;
};

// Keeps a reference to the body, so the body must outlive the reader; every read fails rather than
// run past the end.
class Reader
{
public:
    explicit Reader(const QByteArray& in) : m_in(in) {}
    bool U8(uint8_t* v)
    {
        if (!Has(1))
            return false;
        *v = uint8_t(m_in[m_pos++]);
        return true;
    }
    bool U16(uint16_t* v)
    {
        if (!Has(2))
            return false;
        *v = qFromBigEndian<quint16>(m_in.constData() + m_pos);
        m_pos += 2;
        return true;
    }
    bool U32(uint32_t* v)
    {
        if (!Has(4))
            return false;
        *v = qFromBigEndian<quint32>(m_in.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool I32(int32_t* v)
    {
        uint32_t u;
        if (!U32(&u))
            return false;
        *v = int32_t(u);
        return true;
    }
    bool I64(int64_t* v)
    {
        if (!Has(8))
            return false;
        *v = int64_t(qFromBigEndian<quint64>(m_in.constData() + m_pos));
        m_pos += 8;
        return true;
    }
    // A declared length above max fails even when that many bytes are present.
    bool Text(QByteArray* t, int max)
    {
        uint16_t n;
        if (!U16(&n) || n > max || !Has(n))
            return false;
        *t = QByteArray(m_in.constData() + m_pos, n);
        m_pos += n;
        return true;
    }
    bool Bytes(QByteArray* b, uint32_t n)
    {
        if (!Has(n))
            return false;
        *b = QByteArray(m_in.constData() + m_pos, int(n));
        m_pos += int(n);
        return true;
    }
    // Each decoder ends with this, so a body with trailing bytes is rejected rather than partly
    // read.
    bool AtEnd() const { return m_pos == m_in.size(); }

private:
    bool Has(uint32_t n) const { return uint32_t(m_in.size() - m_pos) >= n; }

    const QByteArray& m_in;
    int m_pos = 0;
};

} // namespace

QByteArray EncodeRegister(const RegisterMsg& msg)
{
    Writer w(CmdRegister);
    w.U8(msg.version);
    w.U8(msg.role);
    w.I32(msg.type);
    w.Text(msg.name, MaxNameLength);
    w.Text(msg.user, MaxUserLength);
    w.Text(msg.password, MaxPasswordLength);
    return w.Done();
}

QByteArray EncodeEvent(const EventMsg& msg)
{
    Writer w(CmdEvent);
    w.U32(msg.seq);
    w.I32(msg.code);
    w.I64(msg.time);
    w.Text(msg.text, MaxTextLength);
    // An oversized picture goes out cut to MaxPictureLength, the same bound DecodeEvent enforces.
    const QByteArray picture = msg.picture.left(int(MaxPictureLength));
    w.U32(uint32_t(picture.size()));
    w.Bytes(picture);
    return w.Done();
}

QByteArray EncodePing(uint32_t token)
{
    Writer w(CmdPing);
    w.U32(token);
    return w.Done();
}

QByteArray EncodeRegisterReply(int32_t result)
{
    Writer w(CmdRegisterReply);
    w.I32(result);
    return w.Done();
}

QByteArray EncodeEventAck(uint32_t seq, int32_t result)
{
    Writer w(CmdEventAck);
    w.U32(seq);
    w.I32(result);
    return w.Done();
}

QByteArray EncodePong(uint32_t token)
{
    Writer w(CmdPong);
    w.U32(token);
    return w.Done();
}

// User and password may be empty here; only the name must be non-empty.
bool DecodeRegister(const QByteArray& body, RegisterMsg* msg)
{
    Reader r(body);
    return r.U8(&msg->version) && r.U8(&msg->role) && r.I32(&msg->type) && r.Text(&msg->name, MaxNameLength) &&
           r.Text(&msg->user, MaxUserLength) && r.Text(&msg->password, MaxPasswordLength) && r.AtEnd() &&
           !msg->name.isEmpty();
}

// The declared picture length is checked against MaxPictureLength before any picture bytes are
// taken.
bool DecodeEvent(const QByteArray& body, EventMsg* msg)
{
    Reader r(body);
    uint32_t pictureLength = 0;
    return r.U32(&msg->seq) && r.I32(&msg->code) && r.I64(&msg->time) && r.Text(&msg->text, MaxTextLength) &&
           r.U32(&pictureLength) && pictureLength <= MaxPictureLength && r.Bytes(&msg->picture, pictureLength) &&
           r.AtEnd();
}

bool DecodeU32(const QByteArray& body, uint32_t* value)
{
    Reader r(body);
    return r.U32(value) && r.AtEnd();
}

bool DecodeRegisterReply(const QByteArray& body, int32_t* result)
{
    Reader r(body);
    return r.I32(result) && r.AtEnd();
}

bool DecodeEventAck(const QByteArray& body, uint32_t* seq, int32_t* result)
{
    Reader r(body);
    return r.U32(seq) && r.I32(result) && r.AtEnd();
}

namespace
{
constexpr int InitialRoom = 256 * 1024;
}

// Runs before each append; m_offset marks how much of m_buffer has already been returned as
// frames.
void FrameReader::MakeRoom(int size)
{
    // A reader limited to short frames never needs the large room.
    const int initial = int(qMin<uint32_t>(InitialRoom, m_maxLength + 4));
    if (m_buffer.capacity() < initial)
        m_buffer.reserve(initial);
    // Move the unread rest to the front only when the room at the end runs out (or nothing is left to move).
    if (m_offset > 0 && (m_offset == m_buffer.size() || m_buffer.size() + size > m_buffer.capacity())) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
}

void FrameReader::Append(const char* data, int size)
{
    if (m_broken || size <= 0)
        return;
    MakeRoom(size);
    m_buffer.append(data, size);
}

// Frees the buffer only when no room is outstanding and every byte has been consumed, so no
// partial frame or read target is lost.
void FrameReader::Release()
{
    if (m_roomAt < 0 && m_offset == m_buffer.size()) {
        m_buffer = QByteArray();
        m_offset = 0;
    }
}

// Grows the buffer by size and returns a pointer to the new tail for a read to fill; Commit must
// follow to trim what was not filled.
int FrameReader::Room(int size, char** data)
{
    MakeRoom(size);
    m_roomAt = m_buffer.size();
    m_buffer.resize(m_roomAt + size);
    *data = m_buffer.data() + m_roomAt;
    return size;
}

// Keeps n of the granted bytes, clamped to what Room added, and does nothing without a prior Room.
// Example: Room(65536) then Commit(1200) leaves 1200 new bytes.
void FrameReader::Commit(int n)
{
    if (m_roomAt < 0)
        return;
    m_buffer.resize(m_roomAt + qBound(0, n, m_buffer.size() - m_roomAt));
    m_roomAt = -1;
}

FrameReader::State FrameReader::Next(uint8_t* command, QByteArray* body)
{
    if (m_broken)
        return Broken;
    const int available = m_buffer.size() - m_offset;
    if (available < 4)
        return NeedMore;
    const uint32_t length = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
    // A zero or over-limit length breaks the stream for good: Next returns Broken from then on and
    // Append drops input.
    if (length < 1 || length > m_maxLength) {
        m_broken = true;
        m_buffer = QByteArray();
        m_offset = 0;
        return Broken;
    }
    if (uint32_t(available - 4) < length)
        return NeedMore;
    *command = uint8_t(m_buffer[m_offset + 4]);
    *body = QByteArray::fromRawData(m_buffer.constData() + m_offset + 5, int(length - 1));
    // The body points into m_buffer without a copy, so it holds only until the buffer next changes
    // through Room, Append or Release.
    m_offset += 4 + int(length);
    return Frame;
}

} // namespace LxSE
