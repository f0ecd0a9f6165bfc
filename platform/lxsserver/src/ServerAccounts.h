#pragma once

#include <QByteArray>
#include <QString>

namespace lxs
{

// The accounts the server accepts. There is one, the default account, whose password the console
// hands over at start; without a usable password the account stays disabled and every log-on fails.
// Only a salted digest of the password is kept in memory.
class ServerAccounts
{
public:
    static ServerAccounts& Instance();

    // Null or empty disables the default account. 0 when a password was set, -1 otherwise.
    // The password is local 8-bit text, as the console hands it over.
    int SetDefaultPassword(const char* password);
    bool Verify(const QString& account, const QByteArray& password) const;
    // Whether the name is an account of the server (enabled or not); other names are guesses.
    bool Exists(const QString& account) const;
    void Reset();

private:
    ServerAccounts() = default;
};

} // namespace lxs
