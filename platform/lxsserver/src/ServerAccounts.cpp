/*
 * Keeps the single default account in a process-wide State guarded by its mutex.
 * SetDefaultPassword stores a random 16-byte salt and the SHA-256 of that salt followed by the
 * UTF-8 password. Verify hashes a given password with the same salt and compares the result.
 * Reset, or a null or empty password, disables the account.
 */
#include "ServerAccounts.h"

#include "LxSProtocol.h"

#include <QCryptographicHash>
#include <QString>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstring>
#include <mutex>

namespace lxs
{
namespace
{

struct State {
    std::mutex mutex;
    bool enabled = false;
    QByteArray salt;
    QByteArray digest;
};

State& TheState()
{
    static State state;
    return state;
}

QByteArray Digest(const QByteArray& salt, const QByteArray& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(password);
    return hash.result();
}

} // namespace

ServerAccounts& ServerAccounts::Instance()
{
    static ServerAccounts accounts;
    return accounts;
}

int ServerAccounts::SetDefaultPassword(const char* password)
{
    State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!password || !*password) {
        s.enabled = false;
        s.salt.clear();
        s.digest.clear();
        return -1;
    }
    // A fresh salt on every call makes the same password give a different digest each time.
    QByteArray salt(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt.size()) != 1) {
        // If the random source fails, the old salt and digest stay, but the account is disabled.
        s.enabled = false;
        return -1;
    }
    s.salt = salt;
    // Clients send the password in UTF-8; the console hands it over in the local 8-bit encoding.
    QByteArray utf8 = QString::fromLocal8Bit(password, int(std::strlen(password))).toUtf8();
    s.digest = Digest(salt, utf8);
    // The plain UTF-8 copy of the password is overwritten once it has been hashed.
    utf8.fill('\0');
    s.enabled = true;
    return 0;
}

bool ServerAccounts::Exists(const QString& account) const
{
    return account == QLatin1String(LXS_DEFAULT_ACCOUNT);
}

bool ServerAccounts::Verify(const QString& account, const QByteArray& password) const
{
    State& s = TheState();
    QByteArray salt, digest;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.enabled)
            return false;
        // Copies are taken under the lock, so hashing runs without holding it.
        salt = s.salt;
        digest = s.digest;
    }
    const QByteArray given = Digest(salt, password);
    // CRYPTO_memcmp takes the same time wherever the bytes differ. The account name is checked
    // only after it, so an unknown name costs as much as a wrong password.
    const bool same = CRYPTO_memcmp(given.constData(), digest.constData(), size_t(digest.size())) == 0;
    return same && account == QLatin1String(LXS_DEFAULT_ACCOUNT);
}

void ServerAccounts::Reset()
{
    SetDefaultPassword(nullptr);
}

} // namespace lxs
