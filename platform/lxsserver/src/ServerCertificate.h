#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace lxs
{

// The server's own identity: a self-signed certificate and its private key, generated once and kept
// together in one PEM file readable by the owner only.
struct ServerIdentity {
    QSslCertificate certificate;
    QSslKey key;
    bool IsValid() const { return !certificate.isNull() && !key.isNull(); }
};

// A generated certificate is valid this long; it is replaced once fewer than kIdentityRenewDays remain.
constexpr int kIdentityValidDays = 825;
constexpr int kIdentityRenewDays = 30;

// Reads the identity from path, or generates a new one there when the file is missing, unusable or
// due for renewal (IdentityDue with kIdentityRenewDays). error gets a short reason on failure.
ServerIdentity LoadOrCreateIdentity(const QString& path, QString* error);
// Generates a new identity and replaces the file at path with it.
ServerIdentity CreateIdentity(const QString& path, QString* error);
// True when the certificate ends within marginDays (or has ended), or was made valid for longer than
// kIdentityValidDays.
bool IdentityDue(const ServerIdentity& identity, int marginDays);

// Writes the public certificate only, as XML, to path (replaced atomically). 0 on success.
int ExportCertificateXml(const QSslCertificate& certificate, const QString& path);

// Reads back the certificate from a file written by ExportCertificateXml; null on failure.
QSslCertificate ReadCertificateXml(const QString& path);

// The file the identity lives in unless set otherwise: under the application's data folder.
QString DefaultIdentityPath();

} // namespace lxs
