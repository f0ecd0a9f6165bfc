/*
 * Manages the server's TLS identity on disk with OpenSSL. GeneratePem makes a P-256 key and a
 * self-signed certificate, ParsePem turns PEM text back into a ServerIdentity, and
 * GenerateAndStore writes a new identity through ReplaceOwnerOnly. LoadOrCreateIdentity reuses the
 * stored identity while it parses and IdentityDue says it has time left, and replaces it
 * otherwise. Both it and CreateIdentity run under IdentityMutex. ExportCertificateXml and
 * ReadCertificateXml carry only the public certificate, as an XML file with its PEM inside.
 */
#include "ServerCertificate.h"

#include "LxSysFiles.h"
#include "OwnerOnlyFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace lxs
{
namespace
{

constexpr char kXmlRoot[] = "Certification";

// Adapts an OpenSSL free function to unique_ptr, so each object is freed on every early return.
template <typename T, void (*F)(T*)> struct Deleter {
    void operator()(T* p) const { F(p); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

QByteArray BioText(BIO* bio)
{
    char* data = nullptr;
    // The memory BIO still owns the bytes, so they are copied out before it is freed.
    long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, int(size)) : QByteArray();
}

bool AddExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject, since it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A P-256 key keeps the handshake cheap when many clients log on at once.
QByteArray GeneratePem(QString* error)
{
    PKeyPtr key(EVP_EC_gen("P-256"));
    X509Ptr cert(X509_new());
    if (!key || !cert) {
        *error = QStringLiteral("key generation failed");
        return {};
    }
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) {
        *error = QStringLiteral("no random source");
        return {};
    }
    // Clearing the top bit keeps the serial positive when it is read as a big-endian ASN.1
    // integer.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    bool ok = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Version value 2 means X.509 v3, which the extensions below require.
    ok = ok && X509_set_version(cert.get(), 2) == 1;
    // An hour back for clocks a little behind; that hour comes off the end, so that the whole validity stays
    // within its days.
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // With 825 days, the end lies 825 × 86400 − 3600 = 71,276,400 seconds from now. Since
    // notBefore is one hour back, the span is exactly 825 days.
    ok = ok && X509_gmtime_adj(X509_getm_notAfter(cert.get()), kIdentityValidDays * 24 * 3600 - 3600);
    ok = ok && X509_set_pubkey(cert.get(), key.get()) == 1;
    X509_NAME* name = X509_get_subject_name(cert.get());
    ok = ok && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Nelta"), -1,
                                          -1, 0) == 1;
    ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                          reinterpret_cast<const unsigned char*>("NeltaServer"), -1, -1, 0) == 1;
    // Issuer and subject are the same name, which is what makes the certificate self-signed.
    ok = ok && X509_set_issuer_name(cert.get(), name) == 1;
    ok = ok && AddExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    // The alternative names cover the loopback host only.
    ok = ok && AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    ok = ok && X509_sign(cert.get(), key.get(), EVP_sha256()) > 0;
    if (!ok) {
        *error = QStringLiteral("certificate signing failed");
        return {};
    }
    BioPtr bio(BIO_new(BIO_s_mem()));
    // Key and certificate go into one buffer, key first, and ParsePem reads both back from that
    // same text.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_X509(bio.get(), cert.get()) != 1) {
        *error = QStringLiteral("PEM encoding failed");
        return {};
    }
    return BioText(bio.get());
}

// The key and certificate must belong together, else the file is treated as unusable.
ServerIdentity ParsePem(const QByteArray& pem)
{
    // Two BIOs are opened over the same bytes because each read consumes its BIO. This way the key
    // and the certificate are each searched from the start, whatever their order.
    BioPtr keyBio(BIO_new_mem_buf(pem.constData(), pem.size()));
    BioPtr certBio(BIO_new_mem_buf(pem.constData(), pem.size()));
    if (!keyBio || !certBio)
        return ServerIdentity();
    PKeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    X509Ptr cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    // X509_check_private_key confirms that the key belongs to this certificate.
    if (!key || !cert || X509_check_private_key(cert.get(), key.get()) != 1)
        return ServerIdentity();
    const int type = EVP_PKEY_get_base_id(key.get());
    // QSslKey needs the algorithm named, so only EC and RSA keys are accepted.
    if (type != EVP_PKEY_EC && type != EVP_PKEY_RSA)
        return ServerIdentity();
    ServerIdentity id;
    // The Qt objects are built from the same PEM, and the first certificate in it is used.
    const QList<QSslCertificate> certs = QSslCertificate::fromData(pem, QSsl::Pem);
    if (!certs.isEmpty())
        id.certificate = certs.first();
    id.key = QSslKey(pem, type == EVP_PKEY_EC ? QSsl::Ec : QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    return id.IsValid() ? id : ServerIdentity();
}

// Two servers starting at once must not each generate and keep a different identity.
std::mutex& IdentityMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Called with IdentityMutex held.
ServerIdentity GenerateAndStore(const QString& path, QString* error)
{
    const QByteArray pem = GeneratePem(error);
    if (pem.isEmpty())
        return ServerIdentity();
    // The new PEM is parsed back before it is written, so an unreadable identity never replaces
    // the stored one.
    ServerIdentity id = ParsePem(pem);
    if (!id.IsValid()) {
        *error = QStringLiteral("generated identity unreadable");
        return ServerIdentity();
    }
    if (!ReplaceOwnerOnly(path, pem, error))
        return ServerIdentity();
    return id;
}

} // namespace

ServerIdentity LoadOrCreateIdentity(const QString& path, QString* error)
{
    std::lock_guard<std::mutex> lock(IdentityMutex());
    QString dummy;
    // A null error is redirected to a local string, so the callees can always write their reason.
    if (!error)
        error = &dummy;
    QFile file;
    // Any failure to open or parse the file falls through to generating a new identity.
    if (LxSys::OpenOwnFile(file, path, QIODevice::ReadOnly)) {
        ServerIdentity id = ParsePem(file.readAll());
        file.close();
        if (id.IsValid() && !IdentityDue(id, kIdentityRenewDays)) {
            const QByteArray native = QFile::encodeName(path);
            struct stat st;
            // A kept file that group or others can access is narrowed to owner read and write.
            if (::stat(native.constData(), &st) == 0 && (st.st_mode & 077))
                ::chmod(native.constData(), S_IRUSR | S_IWUSR);
            return id;
        }
    }
    return GenerateAndStore(path, error);
}

ServerIdentity CreateIdentity(const QString& path, QString* error)
{
    std::lock_guard<std::mutex> lock(IdentityMutex());
    QString dummy;
    return GenerateAndStore(path, error ? error : &dummy);
}

bool IdentityDue(const ServerIdentity& identity, int marginDays)
{
    const QDateTime from = identity.certificate.effectiveDate();
    const QDateTime until = identity.certificate.expiryDate();
    // Unreadable dates make the identity due. A span longer than kIdentityValidDays + 1 days does
    // too: a generated 825-day certificate passes, while a 3650-day one is replaced.
    if (!from.isValid() || !until.isValid())
        return true;
    // Certificates made before the validity was cut (ten years) are replaced as well.
    if (from.daysTo(until) > kIdentityValidDays + 1)
        return true;
    // The identity is due once now plus the margin reaches the end date. With a 30-day margin, an
    // end 29 days away is due and one 31 days away is not.
    return QDateTime::currentDateTimeUtc().addDays(marginDays) >= until;
}

int ExportCertificateXml(const QSslCertificate& certificate, const QString& path)
{
    if (certificate.isNull() || path.isEmpty())
        return -1;
    // QSaveFile writes to a temporary file and replaces path only on commit. On any earlier return
    // the temporary file is discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QLatin1String(kXmlRoot));
    xml.writeTextElement(QStringLiteral("Subject"), certificate.subjectDisplayName());
    xml.writeTextElement(QStringLiteral("Issuer"), certificate.issuerDisplayName());
    xml.writeTextElement(QStringLiteral("SerialNumber"), QString::fromLatin1(certificate.serialNumber()));
    xml.writeTextElement(QStringLiteral("NotBefore"), certificate.effectiveDate().toUTC().toString(Qt::ISODate));
    xml.writeTextElement(QStringLiteral("NotAfter"), certificate.expiryDate().toUTC().toString(Qt::ISODate));
    xml.writeStartElement(QStringLiteral("Fingerprint"));
    xml.writeAttribute(QStringLiteral("algorithm"), QStringLiteral("SHA-256"));
    // The fingerprint is the SHA-256 digest written as colon-separated hex.
    xml.writeCharacters(QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':')));
    xml.writeEndElement();
    // Only the certificate's PEM is exported; the private key stays in the identity file.
    xml.writeTextElement(QStringLiteral("Pem"), QString::fromLatin1(certificate.toPem()));
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError())
        return -1;
    return file.commit() ? 0 : -1;
}

QSslCertificate ReadCertificateXml(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QSslCertificate();
    QXmlStreamReader xml(&file);
    // The root element must be kXmlRoot.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String(kXmlRoot))
        return QSslCertificate();
    // Only direct children of the root are scanned. The first Pem element decides the result, and
    // it must hold exactly one certificate.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Pem")) {
            const QList<QSslCertificate> certs = QSslCertificate::fromData(xml.readElementText().toLatin1(), QSsl::Pem);
            return certs.size() == 1 ? certs.first() : QSslCertificate();
        }
        xml.skipCurrentElement();
    }
    return QSslCertificate();
}

QString DefaultIdentityPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // When Qt reports no data location, a folder under the home directory is used instead.
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.nelta");
    return dir + QStringLiteral("/server-identity.pem");
}

} // namespace lxs
