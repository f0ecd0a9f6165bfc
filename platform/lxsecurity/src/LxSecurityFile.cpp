/*
 * LxSecurityParse runs ParseDocument into a fresh LxSecurityData and copies it into *out, together
 * with the raw bytes, only when every rule holds. LxSecurityParseFile adds the file checks and the
 * logging around it, and LxSecurityStore writes those raw bytes through QSaveFile into an
 * owner-only folder. LxSecurityImportFile chains the two so that nothing is stored for a refused
 * file, and LxSecurityLoadStored reads the kept copy back through the same checks.
 */
#include "LxSecurityFile.h"

#include "NeltaDebug.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

namespace
{

constexpr const char* kRoot = "NeltaSecurity";

// Callers pass only a message and numbers, never key or secret bytes.
#define SEC_LOG(fn, ...) NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NELTA_DBG_ERROR, fn, __VA_ARGS__)

// Sets the allowed decoded length range for an algorithm; an unknown algorithm returns -6 and
// leaves min and max as they were.
int KeyBytes(const QString& algorithm, int* min, int* max)
{
    if (algorithm == "aes-128")
        *min = *max = 16;
    else if (algorithm == "aes-256")
        *min = *max = 32;
    else if (algorithm == "hmac-sha256")
        *min = 32, *max = 64;
    else
        return LXSEC_EFORMAT;
    return LXSEC_OK;
}

bool DecodeBase64(const QString& text, QByteArray* out)
{
    const QByteArray in = text.trimmed().toLatin1();
    // Surrounding whitespace is trimmed, but any other character outside base64 aborts decoding;
    // an empty result also counts as failure, so an element with no text is refused.
    auto r = QByteArray::fromBase64Encoding(in, QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.isEmpty())
        return false;
    *out = r.decoded;
    return true;
}

bool ParseTime(const QString& text, QDateTime* out)
{
    const QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!t.isValid())
        return false;
    *out = t;
    return true;
}

// Reads the whole document; the first rule broken ends it with -6.
int ParseDocument(const QByteArray& xml, LxSecurityData* d)
{
    QXmlStreamReader r(xml);
    QSet<QString> keyIds;
    QSet<QString> accountNames;
    bool rootSeen = false;
    while (!r.atEnd()) {
        r.readNext();
        // A DTD or an entity reference refuses the whole file on sight.
        if (r.isDTD() || r.isEntityReference())
            return LXSEC_EFORMAT;
        if (!r.isStartElement())
            continue;
        // The first start element must be the root with version exactly "1".
        if (!rootSeen) {
            if (r.name() != QLatin1String(kRoot) || r.attributes().value("version") != QLatin1String("1"))
                return LXSEC_EFORMAT;
            rootSeen = true;
            d->version = 1;
            continue;
        }
        const QString name = r.name().toString();
        const QXmlStreamAttributes attrs = r.attributes();
        if (name == "Issuer") {
            // Each child is read through its end tag by readElementText; a repeated Issuer,
            // ValidFrom or ValidTo replaces the earlier value.
            d->issuer = r.readElementText().trimmed();
        } else if (name == "ValidFrom" || name == "ValidTo") {
            QDateTime* t = name == "ValidFrom" ? &d->validFrom : &d->validTo;
            if (!ParseTime(r.readElementText(), t))
                return LXSEC_EFORMAT;
        } else if (name == "Key") {
            LxSecurityKey k;
            k.id = attrs.value("id").toString();
            k.algorithm = attrs.value("algorithm").toString();
            int min = 0, max = 0;
            // Checked in order: id present, id not yet seen, algorithm known, text decodes, length
            // in range; hmac-sha256 with 48 bytes passes, while aes-128 with 32 bytes is refused.
            if (k.id.isEmpty() || keyIds.contains(k.id) || KeyBytes(k.algorithm, &min, &max) != LXSEC_OK ||
                !DecodeBase64(r.readElementText(), &k.value) || k.value.size() < min || k.value.size() > max)
                return LXSEC_EFORMAT;
            keyIds.insert(k.id);
            d->keys.push_back(k);
        } else if (name == "Account") {
            LxSecurityAccount a;
            a.name = attrs.value("name").toString();
            a.role = attrs.value("role").toString();
            // The role must be one of the three exact, lower-case spellings.
            if (a.name.isEmpty() || accountNames.contains(a.name) ||
                (a.role != "admin" && a.role != "operator" && a.role != "viewer") ||
                !DecodeBase64(r.readElementText(), &a.secret))
                return LXSEC_EFORMAT;
            accountNames.insert(a.name);
            d->accounts.push_back(a);
        } else {
            // Any other element name refuses the file.
            return LXSEC_EFORMAT;
        }
        // readElementText leaves the reader Invalid when it hits an error, such as a nested
        // element; breaking here leaves hasError set, so the check below refuses the file.
        if (r.tokenType() == QXmlStreamReader::Invalid)
            break;
    }
    // Also catches a truncated document, a missing root, an empty Issuer and a file without keys.
    if (r.hasError() || !rootSeen || d->issuer.isEmpty() || d->keys.isEmpty())
        return LXSEC_EFORMAT;
    // Equal times are refused too; the order is checked only when both are present.
    if (d->validFrom.isValid() && d->validTo.isValid() && d->validTo <= d->validFrom)
        return LXSEC_EFORMAT;
    return LXSEC_OK;
}

} // namespace

int LxSecurityParse(const QByteArray& xml, LxSecurityData* out)
{
    if (!out)
        return LXSEC_EARG;
    // The size limit is checked before any parsing.
    if (xml.size() > LXSEC_MAX_FILE_SIZE)
        return LXSEC_ETOOBIG;
    // Parsing into a local object keeps *out untouched on any failure.
    LxSecurityData d;
    const int r = ParseDocument(xml, &d);
    if (r != LXSEC_OK)
        return r;
    d.raw = xml;
    *out = d;
    return LXSEC_OK;
}

int LxSecurityParseFile(const QString& path, LxSecurityData* out)
{
    if (path.isEmpty() || !out)
        return LXSEC_EARG;
    QFile f(path);
    // Refuses directories and other paths that are not plain files.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        SEC_LOG("LxSecurityParseFile", "cannot read the security file");
        return LXSEC_EIO;
    }
    if (f.size() > LXSEC_MAX_FILE_SIZE) {
        SEC_LOG("LxSecurityParseFile", "security file larger than %lld bytes",
                static_cast<long long>(LXSEC_MAX_FILE_SIZE));
        return LXSEC_ETOOBIG;
    }
    // Reading at most one byte past the limit means a file that grew after the size check is still
    // refused with -27 by LxSecurityParse.
    const QByteArray xml = f.read(LXSEC_MAX_FILE_SIZE + 1);
    const int r = LxSecurityParse(xml, out);
    if (r != LXSEC_OK)
        SEC_LOG("LxSecurityParseFile", "security file refused (code %d)", r);
    return r;
}

int LxSecurityStore(const LxSecurityData& data, const QString& folder)
{
    // Empty raw bytes mean the data did not come from a successful parse.
    if (folder.isEmpty() || data.raw.isEmpty())
        return LXSEC_EARG;
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return LXSEC_EIO;
    // Also applied to an existing folder, so its permissions become owner-only as well.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // here leaves the previous copy in place.
    QSaveFile f(dir.filePath(LXSEC_STORED_NAME));
    if (!f.open(QIODevice::WriteOnly)) {
        SEC_LOG("LxSecurityStore", "cannot write into the security folder");
        return LXSEC_EIO;
    }
    // Owner-only before a single byte is written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write or a failed commit reports -5; without a commit the temporary file is
    // discarded.
    if (f.write(data.raw) != data.raw.size() || !f.commit()) {
        SEC_LOG("LxSecurityStore", "cannot write into the security folder");
        return LXSEC_EIO;
    }
    return LXSEC_OK;
}

int LxSecurityImportFile(const QString& path, const QString& folder)
{
    LxSecurityData d;
    const int r = LxSecurityParseFile(path, &d);
    if (r != LXSEC_OK)
        return r;
    return LxSecurityStore(d, folder);
}

int LxSecurityLoadStored(const QString& folder, LxSecurityData* out)
{
    // The kept copy passes the same size and content checks as an import.
    return LxSecurityParseFile(QDir(folder).filePath(LXSEC_STORED_NAME), out);
}
