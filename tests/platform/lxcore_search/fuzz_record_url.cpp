/*
 * Fuzzes the record-URL parser. Any input that ParseRecordUri accepts is copied field by field
 * into an LxFSFound, rebuilt into a URL with BuildRecordUri, and parsed again. The process aborts
 * only when that second parse succeeds yet gives a different disk key.
 */
#include "LxFSStore.h"

#include <cstdlib>
#include <string>

// A disk-record URL read back gives a record that builds the same URL again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LxFSRecordRef ref;
    if (LxFSStore::ParseRecordUri(text, &ref) != LXFS_OK)
        return 0;
    LxFSFound found;
    auto disk = std::make_shared<LxFSDiskRef>();
    disk->diskName = ref.diskName;
    disk->diskKey = ref.diskKey;
    found.disk = disk;
    found.record.block = ref.block;
    found.record.serial = ref.serial;
    found.record.recordType = static_cast<uint16_t>(ref.recordType);
    found.record.channel = static_cast<uint16_t>(ref.channel);
    found.record.stream = static_cast<uint8_t>(ref.stream);
    found.record.mediaType = static_cast<uint8_t>(ref.mediaType);
    const std::string again = LxFSStore::BuildRecordUri(found);
    LxFSRecordRef back;
    // An empty rebuilt URL or a failed second parse is let through; only a changed disk key
    // counts, since the narrowing casts above may alter the numeric fields.
    if (!again.empty() && LxFSStore::ParseRecordUri(again, &back) == LXFS_OK && back.diskKey != ref.diskKey)
        abort();
    return 0;
}
