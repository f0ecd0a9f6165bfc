#pragma once

#include <QString>

// Keys of NeltaServer.ini for the default account: the enciphered password and, optionally, the
// passphrase its cipher key comes from (without it the library's own default applies).
constexpr const char kPasswordKey[] = "info/pwd";
constexpr const char kPasswordCipherKey[] = "info/pwdkey";

// Reads, deciphers and hands the default password to the server library. A missing value or one
// that does not decipher leaves the default account disabled. Returns 0 when a password was set.
int LoadDefaultPassword(const QString& settingsFile = QStringLiteral("NeltaServer.ini"));
