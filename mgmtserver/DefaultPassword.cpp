/*
 * Loads the default account's password from the ini file, deciphers it and passes it to the server
 * library; when any of that fails, it disables the account instead.
 */
#include "DefaultPassword.h"

#include "LxSServer.h"
#include "LxSysFiles.h"
#include "NeltaCore.h"
#include "NeltaInfraAPI.h"

#include <QSettings>

int LoadDefaultPassword(const QString& settingsFile)
{
    QSettings settings(LxSys::ClearOwnFileName(settingsFile), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const QString cipherText = settings.value(QLatin1String(kPasswordKey)).toString();
    const QString passphrase = settings.value(QLatin1String(kPasswordCipherKey)).toString();
    // The passphrase is set before decrypting, so it takes part in deciphering this value.
    if (!passphrase.isEmpty())
        NeltaUtility::SetSecretPassphrase(passphrase);

    QString clear;
    if (cipherText.isEmpty() || !NeltaUtility::DecryptStringEx(cipherText, clear) || clear.isEmpty()) {
        LxSSetDefaultPassword(nullptr);
        NELTA_LOG(NELTA_DBG_ERROR, cipherText.isEmpty()
                                       ? "no default password set: the default account stays disabled"
                                       : "default password unreadable: the default account stays disabled");
        return -1;
    }
    QByteArray local = clear.toLocal8Bit();
    const int rc = LxSSetDefaultPassword(local.constData());
    // Both clear-text buffers are overwritten with zeros once the library call has returned.
    local.fill('\0');
    clear.fill(QChar(u'\0'));
    return rc;
}
