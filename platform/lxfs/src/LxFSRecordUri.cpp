/*
 * Turns a found record into a URL with scheme "lxfs", head "local" and the parameters disk, path
 * and filename, and parses such a URL back into a record reference. The filename packs six record
 * numbers joined by underscores, and the parser rejects any URL whose layout differs.
 */
#include "CLxUrl.h"
#include "LxFSNames.h"
#include "LxFSStore.h"

#include <cstdio>
#include <cstring>

// Replaces each "&", "=" and control character with "_" after cutting the name to LXFS_MAX_NAME
// bytes, so "a&b=c" becomes "a_b_c".
std::string LxFSSanitizedName(const std::string& name)
{
    std::string s = name.substr(0, LXFS_MAX_NAME);
    for (char& c : s)
        if (c == '&' || c == '=' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    return s;
}

std::string LxFSStore::BuildRecordUri(const LxFSFound& found)
{
    // Six unsigned values of at most 10 digits each plus five underscores take 65 bytes, so 96
    // always holds them.
    char numbers[96];
    snprintf(numbers, sizeof numbers, "%u_%u_%u_%u_%u_%u", found.record.block, found.record.serial,
             found.record.recordType, found.record.channel, found.record.stream, found.record.mediaType);
    std::string text;
    // With no disk, the disk and path parameters are empty.
    CLxUrl::Compose("lxfs", "local",
                    {{"disk", LxFSSanitizedName(found.disk ? found.disk->diskName : std::string())},
                     {"path", found.disk ? found.disk->diskKey : std::string()},
                     {"filename", numbers}},
                    &text);
    return text;
}

int LxFSStore::ParseRecordUri(const std::string& uri, LxFSRecordRef* ref)
{
    CLxUrl url;
    if (!ref || !url.Parse(uri.c_str()) || strcmp(url.GetScheme(), "lxfs") != 0 || strcmp(url.GetHead(), "local") != 0)
        return LXFS_EARG;
    const char* disk = url.GetParam("disk");
    const char* key = url.GetParam("path");
    const char* numbers = url.GetParam("filename");
    LxFSRecordRef r;
    char tail = 0;
    // The trailing %c makes sscanf return 7 when anything follows the six numbers, so
    // "1_2_3_4_5_6x" is refused; the path must be exactly 32 characters.
    if (!key || !numbers || strlen(key) != 32 ||
        sscanf(numbers, "%u_%u_%u_%u_%u_%u%c", &r.block, &r.serial, &r.recordType, &r.channel, &r.stream, &r.mediaType,
               &tail) != 6)
        return LXFS_EARG;
    // A missing disk parameter is accepted and becomes an empty name.
    r.diskName = disk ? disk : "";
    r.diskKey = key;
    *ref = r;
    return LXFS_OK;
}
