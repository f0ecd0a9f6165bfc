#pragma once

#include <QIcon>
#include <QString>

#include <functional>

// Process-wide helpers of the consoles. Files are found in the program folder
// (GetModuleFileInformations): languages in Languages/<name>.qm, style sheets in
// res/default/qss/<name>.qss, pictures in the resource tree under :res/default/image/.
class NeltaUtility
{
public:
    // Installs the language last installed through initLanguage(name) ("English" at first);
    // returns its name, or an empty text when it could not be installed.
    static QString initLanguage();
    // Installs Languages/<name>.qm in place of the current translation and remembers the name.
    // False (and the current translation kept) when the file is missing or not a translation.
    // A text the language lacks is taken from Languages/English.qm.
    static bool initLanguage(const QString& name);
    // Installs the language named by "skin/language" of an INI settings file ("English" when unset).
    static bool InitLanguageByFile(const QString& settingsFile);
    static QString CurrentLanguage();

    // The program folder, without a trailing separator.
    static QString GetModuleFileInformations();
    // Points the helpers at another program folder (tests, tools); empty returns to the real one.
    static void SetModuleFolder(const QString& folder);

    // The tray icon's tool tip for a service name.
    static QString GetTrayName(const QString& name);

    // Run at log-on through the desktop's autostart entry of this program.
    static bool AutoRunWithSystem(bool enable);
    static bool AutoRunWithSystem();

    // The picture :res/default/image/<folder>/<file>, scaled to w by h (keeping its aspect ratio);
    // an empty icon when there is no such picture.
    static QIcon getIcon(const QString& folder, const QString& file, int w, int h);

    // The style sheet res/default/qss/<name>.qss with the skin's colours filled in; empty when missing.
    static QString GetAppStylebyQssFile(const QString& name);

    // The text in the local 8-bit encoding, cut to fit size - 1 bytes (never inside a character) and
    // zero-terminated. Returns buffer (null when buffer is null or size < 1).
    static char* getLocalChar(const QString& text, char* buffer, int size);

    // Enciphers a secret for a settings file and deciphers it again (AES-256-GCM). The key comes from
    // the passphrase of SetSecretPassphrase, else the environment variable NELTA_SECRET_KEY, else the
    // default. False (and out emptied) on a text that is not a valid cipher text under that key.
    static bool EncryptStringEx(const QString& text, QString& out);
    static bool DecryptStringEx(const QString& text, QString& out);
    // The same under a key of the caller's own (a setting of that secret); an empty one falls back as above.
    static bool EncryptStringEx(const QString& text, QString& out, const QString& passphrase);
    static bool DecryptStringEx(const QString& text, QString& out, const QString& passphrase);
    static void SetSecretPassphrase(const QString& passphrase);

    // A new, unused file name for a snapshot: type, channel and stream become part of the name.
    static QString GetSnapshotPath(int type, unsigned channel, unsigned stream);

    // Applies the configured display scale to a media-engine player. The engine side registers
    // the function that does it; without one nothing happens and -1 comes back.
    using DisplayScaleHandler = std::function<int(void* player)>;
    static void SetDisplayScaleHandler(DisplayScaleHandler handler);
    static int SetDisplayScale(void* player);
};
