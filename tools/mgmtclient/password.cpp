/*
 * Stores the default account's password in the server's settings file. The file is first
 * restricted to its owner, and with --if-missing an existing info/pwd is kept. Otherwise the
 * password from --password or the first line of standard input is enciphered, with the file's
 * info/pwdkey as passphrase when set, and written under info/pwd.
 */
#include "NeltaUtility.h"
#include "ServerData.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>

// Stores the default account's password, enciphered, under info/pwd of a NeltaServer.ini. The
// cipher key comes from the file's info/pwdkey when set, as NeltaServer reads it.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sets NeltaServer's default password in its settings file."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("ini"), QStringLiteral("The settings file."), QStringLiteral("file"),
                      QStringLiteral("NeltaServer.ini")});
    parser.addOption({QStringLiteral("password"),
                      QStringLiteral("The password; without it the first line of standard input."),
                      QStringLiteral("password")});
    parser.addOption({QStringLiteral("if-missing"), QStringLiteral("Leave a password already set alone.")});
    parser.process(app);

    QSettings settings(parser.value(QStringLiteral("ini")), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    // This runs before anything is read or stored, and when it fails nothing is written.
    if (!RestrictSettingsFile(settings.fileName())) {
        QTextStream(stderr) << "the settings file cannot be made readable by its owner only\n";
        return 1;
    }
    if (parser.isSet(QStringLiteral("if-missing")) && !settings.value(QStringLiteral("info/pwd")).toString().isEmpty())
        return 0;
    QString password = parser.value(QStringLiteral("password"));
    if (!parser.isSet(QStringLiteral("password")))
        password = QTextStream(stdin).readLine();
    if (password.isEmpty()) {
        QTextStream(stderr) << "an empty password would leave the default account disabled\n";
        return 2;
    }
    // The passphrase has to be set before EncryptStringEx so the cipher uses the same key the
    // settings file names. When info/pwdkey is empty, nothing is changed before enciphering.
    const QString passphrase = settings.value(QStringLiteral("info/pwdkey")).toString();
    if (!passphrase.isEmpty())
        NeltaUtility::SetSecretPassphrase(passphrase);
    QString cipher;
    if (!NeltaUtility::EncryptStringEx(password, cipher)) {
        QTextStream(stderr) << "the password could not be enciphered\n";
        return 1;
    }
    settings.setValue(QStringLiteral("info/pwd"), cipher);
    // The exit code comes from SyncOwnerOnly, so a value that cannot be saved gives 1.
    return SyncOwnerOnly(settings) ? 0 : 1;
}
