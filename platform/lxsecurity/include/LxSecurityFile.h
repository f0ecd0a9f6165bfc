#pragma once

// The security file that the record and event servers import: keys and accounts of the site.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <NeltaSecurity version="1">
//     <Issuer>site or issuing authority</Issuer>
//     <ValidFrom>2026-01-01T00:00:00Z</ValidFrom>                      optional, ISO 8601
//     <ValidTo>2027-01-01T00:00:00Z</ValidTo>                          optional, after ValidFrom
//     <Key id="k1" algorithm="aes-256">base64 key bytes</Key>          one or more; ids unique;
//                                                                      algorithm aes-128 (16 bytes), aes-256 (32),
//                                                                      hmac-sha256 (32 to 64)
//     <Account name="operator" role="admin">base64 secret</Account>    zero or more; names unique;
//                                                                      role admin, operator or viewer
//   </NeltaSecurity>
//
// A file is refused when it is larger than LXSEC_MAX_FILE_SIZE, carries a document type declaration (so no
// entity is ever expanded), is not well-formed, or breaks a rule above. Keys and secrets never reach a log.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

constexpr int LXSEC_OK = 0;
constexpr int LXSEC_EARG = -4;
constexpr int LXSEC_EIO = -5;
constexpr int LXSEC_EFORMAT = -6;
constexpr int LXSEC_ETOOBIG = -27;

constexpr qint64 LXSEC_MAX_FILE_SIZE = 256 * 1024;
// Name of the kept copy inside the server's security folder.
constexpr const char* LXSEC_STORED_NAME = "security.xml";

struct LxSecurityKey {
    QString id;
    QString algorithm;
    QByteArray value;
};

struct LxSecurityAccount {
    QString name;
    QString role;
    QByteArray secret;
};

struct LxSecurityData {
    int version = 0;
    QString issuer;
    QDateTime validFrom;
    QDateTime validTo;
    QVector<LxSecurityKey> keys;
    QVector<LxSecurityAccount> accounts;
    // The file's bytes as read, kept so that the stored copy is the file itself.
    QByteArray raw;
};

// Parses and validates; on failure *out is left untouched.
int LxSecurityParse(const QByteArray& xml, LxSecurityData* out);
int LxSecurityParseFile(const QString& path, LxSecurityData* out);
// Writes data.raw as LXSEC_STORED_NAME into folder (created owner-only), readable by the owner only, replacing
// the previous copy atomically; on failure the previous copy stays as it was.
int LxSecurityStore(const LxSecurityData& data, const QString& folder);
// Parse, validate and store in one call; nothing changes when the file is refused.
int LxSecurityImportFile(const QString& path, const QString& folder);
// Reads back the copy kept in folder.
int LxSecurityLoadStored(const QString& folder, LxSecurityData* out);
