/*
 * Encodes and decodes index.bin and writes files so that a crash leaves the old or the new copy.
 * Parsing checks magic, version and the trailing CRC before reading fields through a Reader whose
 * failure is sticky. It validates each block and record with the checks Serialize also applies
 * before writing, and fills *out only when every byte is consumed. SalvageHeader reads just the
 * fixed header of a damaged file, without the CRC, and gives back empty blocks numbered in order.
 * Saving serializes, then replaces the file through a synced temporary and a rename.
 */
#include "LxFSIndex.h"

#include "NeltaDebug.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr char kMagic[8] = {'N', 'L', 'X', 'F', 'S', 'I', 'D', 'X'};
// Header bytes before the name: 8 magic + 2 version + 2 flags + 4 state + 8 + 8 sizes + 4 clusters
// + 4 + 4 counts + 4 serial + 16 id + 8 time + 2 name length = 74.
constexpr size_t kHeaderFixed = 74;
// 53 bytes per block without its CUID text, the CUID length byte included, and 56 per record with
// both length bytes. These minimum sizes bound the counts a file can claim.
constexpr size_t kBlockFixed = 4 + 4 + 2 + 2 + 1 + 1 + 2 + 8 + 8 + 4 + 4 + 4 + 8 + 1;
constexpr size_t kRecordFixed = 4 + 4 + 2 + 1 + 1 + 2 + 1 + 1 + 2 + 2 + 2 + 4 + 8 + 8 + 8 + 4 + 1 + 1;
// index.bin of a full 16 TiB disk stays far below this; anything larger is not ours.
constexpr size_t kMaxIndexSize = 512u * 1024u * 1024u;

} // namespace

uint32_t LxFSIndexCrc(const uint8_t* data, size_t size)
{
    // The table is filled once, by the initializer of the function-local static ready, which C++
    // runs only once even with concurrent callers.
    static uint32_t table[256];
    static const bool ready = [] {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return true;
    }();
    (void)ready;
    // Reflected table-driven CRC-32: start from all ones, fold each byte in through the table,
    // invert at the end.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

namespace
{

// Little-endian reader over a fixed span. A read past the end clears m_ok, and every later read
// returns 0 or empty, so a caller may read a whole run of fields and check Ok once.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Ok() const { return m_ok; }
    size_t Left() const { return m_size - m_pos; }

    uint64_t Uint(int bytes)
    {
        if (!m_ok || Left() < static_cast<size_t>(bytes)) {
            m_ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(m_data[m_pos + i]) << (8 * i);
        m_pos += bytes;
        return v;
    }
    uint8_t U8() { return static_cast<uint8_t>(Uint(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Uint(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Uint(4)); }
    uint64_t U64() { return Uint(8); }
    int64_t I64() { return static_cast<int64_t>(Uint(8)); }
    std::string Text(size_t length, size_t max)
    {
        // The length is checked against max before anything is copied, so a length byte cannot
        // pull in more than the field allows.
        if (!m_ok || length > max || Left() < length) {
            m_ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length;
        return s;
    }
    void Bytes(uint8_t* out, size_t n)
    {
        if (!m_ok || Left() < n) {
            m_ok = false;
            return;
        }
        memcpy(out, m_data + m_pos, n);
        m_pos += n;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

// Appends each value's low bytes, least significant first, the order Reader expects.
class Writer
{
public:
    explicit Writer(std::vector<uint8_t>* out) : m_out(out) {}
    void Uint(uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_out->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U8(uint8_t v) { Uint(v, 1); }
    void U16(uint16_t v) { Uint(v, 2); }
    void U32(uint32_t v) { Uint(v, 4); }
    void U64(uint64_t v) { Uint(v, 8); }
    void I64(int64_t v) { Uint(static_cast<uint64_t>(v), 8); }
    void Bytes(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        m_out->insert(m_out->end(), b, b + n);
    }

private:
    std::vector<uint8_t>* m_out;
};

bool IsPrintable(const std::string& s)
{
    // Control bytes and DEL are refused. Bytes from 0x80 up pass, so UTF-8 text is accepted.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool CheckBlock(const LxFSIndexBlock& b, uint32_t expectedIndex, uint32_t clusters)
{
    // A block's index must equal its position in the list, which keeps blocks in order with none
    // missing or doubled. Streams are 0 to 2.
    return b.index == expectedIndex && b.clustersUsed <= clusters && b.stream < 3 && b.startMs <= b.endMs &&
           IsPrintable(b.cuid);
}

bool CheckRecord(const LxFSIndexRecord& r, uint32_t blockCount)
{
    // A record must point at an existing block and carry a file name that stays inside its block
    // folder.
    return r.block < blockCount && r.stream < 3 && r.startMs <= r.endMs && IsPrintable(r.cuid) &&
           LxFSIsValidFileName(r.fileName);
}

// The fixed header after magic and version; false when it breaks a limit.
bool ReadHeader(Reader& in, uint16_t version, LxFSIndex* idx, uint32_t* blockCount, uint32_t* recordCount)
{
    idx->version = version;
    idx->flags = in.U16();
    idx->state = in.U32();
    idx->totalBytes = in.U64();
    idx->blockBytes = in.U64();
    idx->clustersPerBlock = in.U32();
    *blockCount = in.U32();
    *recordCount = in.U32();
    idx->nextSerial = in.U32();
    in.Bytes(idx->diskId, sizeof idx->diskId);
    idx->formatTimeMs = in.I64();
    const uint16_t nameLength = in.U16();
    idx->name = in.Text(nameLength, LXFS_MAX_NAME);
    // clustersPerBlock must be 1 to 0xffff, the range the 16-bit clustersUsed of a block can
    // reach.
    return in.Ok() && idx->clustersPerBlock != 0 && idx->clustersPerBlock <= 0xffff && IsPrintable(idx->name);
}

} // namespace

uint64_t LxFSIndex::UsedBytes() const
{
    uint64_t used = 0;
    for (const LxFSIndexBlock& b : blocks)
        used += b.bytesUsed;
    return used;
}

bool LxFSIsValidFileName(const std::string& name)
{
    // At least one character must come before ".orv". A leading dot, path separators, colons and
    // control bytes are refused, so "a.orv" passes and ".a.orv" or "x/a.orv" does not.
    if (name.size() < 5 || name.size() > LXFS_MAX_FILE_NAME || name.compare(name.size() - 4, 4, ".orv") != 0)
        return false;
    if (name[0] == '.')
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == 0x7f)
            return false;
    return true;
}

uint16_t LxFSBlockRecordType(uint16_t fileRecordType)
{
    switch (fileRecordType) {
    case 1:
        return 2;
    case 4:
        return 16;
    // Any other file type, 2 and 3 included, counts as schedule.
    default:
        return 1;
    }
}

std::string LxFSBlockFolder(const std::string& root, uint32_t block)
{
    char sub[32];
    // At least four digits, zero-padded: block 7 is "b0007", block 12345 is "b12345".
    snprintf(sub, sizeof sub, "b%04u", block);
    return root + "/" + LXFS_REC_FOLDER + "/" + sub;
}

std::string LxFSRecordPath(const std::string& root, const LxFSIndexRecord& record)
{
    return LxFSBlockFolder(root, record.block) + "/" + record.fileName;
}

int LxFSIndexParse(const uint8_t* data, size_t size, LxFSIndex* out)
{
    // A null buffer is allowed only with size 0.
    if ((!data && size) || !out)
        return LXFS_EARG;
    // 78 bytes is the smallest index: the 74-byte header with an empty name, no blocks or records,
    // and the 4-byte trailer.
    if (size < kHeaderFixed + 4 || size > kMaxIndexSize || memcmp(data, kMagic, sizeof kMagic) != 0)
        return LXFS_EFORMAT;
    Reader head(data + 8, 2);
    const uint16_t version = head.U16();
    if (version != LXFS_INDEX_VERSION)
        return LXFS_EVERSION;
    // The CRC covers every byte but the trailer, magic and version included, and is checked before
    // any field is trusted.
    Reader tail(data + size - 4, 4);
    if (tail.U32() != LxFSIndexCrc(data, size - 4))
        return LXFS_EFORMAT;

    // The body runs from after the version to before the trailer: 10 bytes in front, 4 behind.
    Reader in(data + 10, size - 14);
    LxFSIndex idx;
    uint32_t blockCount = 0, recordCount = 0;
    if (!ReadHeader(in, version, &idx, &blockCount, &recordCount))
        return LXFS_EFORMAT;
    // Counts are checked against what is left before anything is reserved, so a hostile count costs nothing.
    if (blockCount > in.Left() / kBlockFixed || recordCount > in.Left() / kRecordFixed)
        return LXFS_EFORMAT;
    // The blocks must fit the disk: with 64 GiB total and 1024 blocks, blockBytes may be at most
    // 64 MiB.
    if (blockCount && (idx.blockBytes == 0 || idx.blockBytes > idx.totalBytes / blockCount))
        return LXFS_EFORMAT;

    idx.blocks.resize(blockCount);
    for (uint32_t i = 0; i < blockCount; ++i) {
        LxFSIndexBlock& b = idx.blocks[i];
        b.index = in.U32();
        b.state = in.U32();
        b.clustersUsed = in.U16();
        b.channel = in.U16();
        b.stream = in.U8();
        b.mediaType = in.U8();
        b.recordType = in.U16();
        b.startMs = in.I64();
        b.endMs = in.I64();
        b.recordedSeconds = in.U32();
        b.files = in.U32();
        b.frames = in.U32();
        b.bytesUsed = in.U64();
        // The length byte is read first, as the argument, then that many bytes of text.
        b.cuid = in.Text(in.U8(), LXFS_MAX_CUID);
        if (!in.Ok() || !CheckBlock(b, i, idx.clustersPerBlock))
            return LXFS_EFORMAT;
    }
    idx.records.resize(recordCount);
    for (uint32_t i = 0; i < recordCount; ++i) {
        LxFSIndexRecord& r = idx.records[i];
        r.serial = in.U32();
        r.block = in.U32();
        r.channel = in.U16();
        r.stream = in.U8();
        r.mediaType = in.U8();
        r.recordType = in.U16();
        r.codev = in.U8();
        r.codea = in.U8();
        r.width = in.U16();
        r.height = in.U16();
        r.frameRate = in.U16();
        r.bitRate = in.U32();
        r.startMs = in.I64();
        r.endMs = in.I64();
        r.size = in.U64();
        r.frames = in.U32();
        r.cuid = in.Text(in.U8(), LXFS_MAX_CUID);
        r.fileName = in.Text(in.U8(), LXFS_MAX_FILE_NAME);
        // nextSerial is the serial the next file gets, so every serial already in use must lie
        // below it.
        if (!in.Ok() || !CheckRecord(r, blockCount) || r.serial >= idx.nextSerial)
            return LXFS_EFORMAT;
    }
    // Bytes left over between the last record and the trailer mean the counts do not describe the
    // file.
    if (in.Left() != 0)
        return LXFS_EFORMAT;
    *out = std::move(idx);
    return LXFS_OK;
}

int LxFSIndexSalvageHeader(const uint8_t* data, size_t size, LxFSIndex* out)
{
    if ((!data && size) || !out)
        return LXFS_EARG;
    // No CRC or trailer is required, since the file is known to be damaged. Only the fixed header
    // must be present and agree with itself.
    if (size < kHeaderFixed || memcmp(data, kMagic, sizeof kMagic) != 0)
        return LXFS_EFORMAT;
    Reader head(data + 8, 2);
    const uint16_t version = head.U16();
    Reader in(data + 10, size - 10);
    LxFSIndex idx;
    uint32_t blockCount = 0, recordCount = 0;
    if (version != LXFS_INDEX_VERSION || !ReadHeader(in, version, &idx, &blockCount, &recordCount))
        return LXFS_EFORMAT;
    // Format makes the count exactly total / block size: a header that disagrees is not trusted at all.
    if (!blockCount || blockCount > (1u << 20) || !idx.blockBytes || idx.totalBytes / idx.blockBytes != blockCount)
        return LXFS_EFORMAT;
    // A header that passed, for example 1000 MiB over 64 MiB blocks counting 15, gets back only
    // its block numbers. States, fills and times are zero, records are empty and serials start
    // again at 1, describing an empty disk of the same layout.
    idx.blocks.resize(blockCount);
    for (uint32_t i = 0; i < blockCount; ++i)
        idx.blocks[i].index = i;
    idx.nextSerial = 1;
    *out = std::move(idx);
    return LXFS_OK;
}

int LxFSIndexSerialize(const LxFSIndex& idx, std::vector<uint8_t>* out)
{
    // Runs the parser's CheckBlock, CheckRecord and serial checks before anything is written.
    if (!out || idx.name.size() > LXFS_MAX_NAME || idx.clustersPerBlock == 0 || idx.clustersPerBlock > 0xffff)
        return LXFS_EARG;
    for (size_t i = 0; i < idx.blocks.size(); ++i)
        if (!CheckBlock(idx.blocks[i], static_cast<uint32_t>(i), idx.clustersPerBlock))
            return LXFS_EARG;
    for (const LxFSIndexRecord& r : idx.records)
        if (!CheckRecord(r, static_cast<uint32_t>(idx.blocks.size())) || r.serial >= idx.nextSerial)
            return LXFS_EARG;

    std::vector<uint8_t> buf;
    // The reservation guesses 16 bytes of CUID per block and 48 of text per record. It only saves
    // reallocations.
    buf.reserve(kHeaderFixed + idx.name.size() + idx.blocks.size() * (kBlockFixed + 16) +
                idx.records.size() * (kRecordFixed + 48) + 4);
    Writer w(&buf);
    w.Bytes(kMagic, sizeof kMagic);
    w.U16(LXFS_INDEX_VERSION);
    w.U16(idx.flags);
    w.U32(idx.state);
    w.U64(idx.totalBytes);
    w.U64(idx.blockBytes);
    w.U32(idx.clustersPerBlock);
    // Counts are written from the vectors' sizes, so they match the entries that follow.
    w.U32(static_cast<uint32_t>(idx.blocks.size()));
    w.U32(static_cast<uint32_t>(idx.records.size()));
    w.U32(idx.nextSerial);
    w.Bytes(idx.diskId, sizeof idx.diskId);
    w.I64(idx.formatTimeMs);
    w.U16(static_cast<uint16_t>(idx.name.size()));
    w.Bytes(idx.name.data(), idx.name.size());
    for (const LxFSIndexBlock& b : idx.blocks) {
        w.U32(b.index);
        w.U32(b.state);
        w.U16(b.clustersUsed);
        w.U16(b.channel);
        w.U8(b.stream);
        w.U8(b.mediaType);
        w.U16(b.recordType);
        w.I64(b.startMs);
        w.I64(b.endMs);
        w.U32(b.recordedSeconds);
        w.U32(b.files);
        w.U32(b.frames);
        w.U64(b.bytesUsed);
        w.U8(static_cast<uint8_t>(b.cuid.size()));
        w.Bytes(b.cuid.data(), b.cuid.size());
    }
    for (const LxFSIndexRecord& r : idx.records) {
        w.U32(r.serial);
        w.U32(r.block);
        w.U16(r.channel);
        w.U8(r.stream);
        w.U8(r.mediaType);
        w.U16(r.recordType);
        w.U8(r.codev);
        w.U8(r.codea);
        w.U16(r.width);
        w.U16(r.height);
        w.U16(r.frameRate);
        w.U32(r.bitRate);
        w.I64(r.startMs);
        w.I64(r.endMs);
        w.U64(r.size);
        w.U32(r.frames);
        w.U8(static_cast<uint8_t>(r.cuid.size()));
        w.Bytes(r.cuid.data(), r.cuid.size());
        w.U8(static_cast<uint8_t>(r.fileName.size()));
        w.Bytes(r.fileName.data(), r.fileName.size());
    }
    // The trailer covers everything appended before it, and out is swapped only once the whole
    // buffer is built.
    w.U32(LxFSIndexCrc(buf.data(), buf.size()));
    out->swap(buf);
    return LXFS_OK;
}

int LxFSReadIndexFile(const std::string& path, std::vector<uint8_t>* data)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file is told apart, as LXFS_ENOTFOUND, from other open failures.
    if (fd < 0)
        return errno == ENOENT ? LXFS_ENOTFOUND : LXFS_EIO;
    struct stat st {
    };
    // Checked before allocating, so only a regular file of at most 512 MiB is read into memory.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxIndexSize) {
        close(fd);
        NELTA_LOG(NELTA_DBG_ERROR, "%s is not a readable index file", path.c_str());
        return LXFS_EFORMAT;
    }
    data->assign(static_cast<size_t>(st.st_size), 0);
    size_t done = 0;
    while (done < data->size()) {
        ssize_t n = read(fd, data->data() + done, data->size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the file ended early, having shrunk after fstat. The size mismatch below then
        // returns LXFS_EIO.
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    return done == data->size() ? LXFS_OK : LXFS_EIO;
}

int LxFSIndexLoad(const std::string& path, LxFSIndex* out)
{
    std::vector<uint8_t> data;
    int r = LxFSReadIndexFile(path, &data);
    if (r != LXFS_OK)
        return r;
    r = LxFSIndexParse(data.data(), data.size(), out);
    // Read failures other than LXFS_EFORMAT return without a log line, a missing file included.
    if (r != LXFS_OK)
        NELTA_LOG(NELTA_DBG_ERROR, "%s is damaged or of another version (code %d)", path.c_str(), r);
    return r;
}

int LxFSIndexSave(const std::string& path, const LxFSIndex& index, std::string* error)
{
    std::vector<uint8_t> data;
    int r = LxFSIndexSerialize(index, &data);
    if (r != LXFS_OK)
        return r;
    return LxFSWriteFileAtomic(path, data, error);
}

int LxFSWriteErrorCode(int err)
{
    return err == ENOSPC || err == EDQUOT ? LXFS_EFULL : LXFS_EIO;
}

namespace
{
int WriteFailed(std::string* error, const char* what, const std::string& path, int err)
{
    // The text goes to error when the caller asks for it, else to the log. The return value is the
    // code for err, so callers can return it directly.
    const std::string text = std::string("cannot ") + what + " " + path + ": " + strerror(err);
    if (error)
        *error = text;
    else
        NELTA_LOG(NELTA_DBG_ERROR, "%s", text.c_str());
    return LxFSWriteErrorCode(err);
}
} // namespace

int LxFSWriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error)
{
    const std::string tmp = path + ".new";
    // A disk may come from anywhere: a link left in the temporary's place must not send the write elsewhere.
    unlink(tmp.c_str());
    // With O_EXCL and O_NOFOLLOW the open fails if anything reappeared at tmp after the unlink,
    // rather than writing through it.
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return WriteFailed(error, "create", tmp, errno);
    size_t done = 0;
    int err = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 is treated as no room.
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data is synced before the rename, so the renamed file already holds its data on the
    // medium.
    if (!err && fsync(fd) != 0)
        err = errno;
    close(fd);
    if (err) {
        // A failed temporary is removed; the existing file at path is left as it was.
        unlink(tmp.c_str());
        return WriteFailed(error, "write", tmp, err);
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        unlink(tmp.c_str());
        return WriteFailed(error, "replace", path, err);
    }
    // The folder holding path, or the working folder when path has no slash: "disk/index.bin"
    // gives "disk".
    const std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    int dfd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        // Syncing the folder makes the rename itself durable. A failure here is not reported.
        fsync(dfd);
        close(dfd);
    }
    return LXFS_OK;
}
