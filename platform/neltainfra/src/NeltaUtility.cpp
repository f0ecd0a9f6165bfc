/*
 * Process-wide helpers built around one mutex-guarded UtilityState holding the module folder,
 * installed translators, current language, secret passphrase and display-scale handler.
 * initLanguage loads Languages/name.qm under the module folder together with an English fallback,
 * swaps them in for the previous translators and saves the name; the overload without arguments
 * and InitLanguageByFile read the saved name instead. EncryptStringEx seals text with AES-256-GCM
 * under the SHA-256 of a passphrase and writes the tag prefix followed by base64 of nonce, cipher
 * text and tag, and DecryptStringEx splits that same layout. The rest handle autorun entries,
 * resource icons, style sheets, local 8-bit buffers and snapshot names.
 */
#include "NeltaUtility.h"
#include "QtTranslation.h"

#include "Customization.h"

#include <LxSys.h>
#include <NeltaCore.h>

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPixmap>
#include <QSettings>
#include <QTextCodec>
#include <QTranslator>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>

namespace
{

// Key under which the chosen language is stored in neltainfra.ini.
constexpr const char* kLanguageKey = "skin/language";
constexpr const char* kDefaultLanguage = "English";
// Default passphrase of stored secrets; a deployment sets its own (NELTA_SECRET_KEY or SetSecretPassphrase).
constexpr const char* kDefaultPassphrase = "nelta-infra-secret";
constexpr const char* kCipherTag = "NE1:";
// Nonce and tag sizes for AES-GCM; DecryptStringEx relies on exactly these widths to split its
// input.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// An update may write up to one AES block beyond its input.
constexpr int kCipherBlock = 16;
constexpr int kUtf8Mib = 106;

// Every field is read and written under lock. The translators are owned here and deleted when
// replaced.
struct UtilityState {
    QMutex lock;
    QString moduleFolder;
    QTranslator* translator = nullptr;
    // English beneath any other language, so a text the language lacks reads in English, not as its key.
    QTranslator* fallback = nullptr;
    QString language;
    QString passphrase;
    NeltaUtility::DisplayScaleHandler displayScale;
};

// A function-local static, built on first use.
UtilityState& State()
{
    static UtilityState state;
    return state;
}

QString SavedLanguageFile()
{
    return LxSys::ClearOwnFileName(NeltaUtility::GetModuleFileInformations() + QStringLiteral("/neltainfra.ini"));
}

// The passphrase is chosen in this order: the argument, then the one set by SetSecretPassphrase,
// then the NELTA_SECRET_KEY environment variable, then the built-in default. Its UTF-8 bytes are
// hashed with SHA-256 into the 32-byte key AES-256 needs.
QByteArray SecretKey(QString passphrase)
{
    if (passphrase.isEmpty()) {
        QMutexLocker locker(&State().lock);
        passphrase = State().passphrase;
    }
    if (passphrase.isEmpty())
        passphrase = qEnvironmentVariable("NELTA_SECRET_KEY");
    if (passphrase.isEmpty())
        passphrase = QString::fromLatin1(kDefaultPassphrase);
    const QByteArray utf8 = passphrase.toUtf8();
    QByteArray key(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<size_t>(utf8.size()),
           reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

} // namespace

// The lock covers only the read, so the Qt calls after it run unlocked. Without a QCoreApplication
// instance the current directory is used.
QString NeltaUtility::GetModuleFileInformations()
{
    {
        QMutexLocker locker(&State().lock);
        if (!State().moduleFolder.isEmpty())
            return State().moduleFolder;
    }
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void NeltaUtility::SetModuleFolder(const QString& folder)
{
    QMutexLocker locker(&State().lock);
    // Stored as a cleaned absolute path; an empty folder restores the default lookup.
    State().moduleFolder = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool NeltaUtility::initLanguage(const QString& name)
{
    // Names that hold a path separator or start with a dot are rejected, so the file looked up
    // always stays inside the Languages folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.'))) {
        NELTA_LOG(NELTA_DBG_ERROR, "bad language name");
        return false;
    }
    const QString folder = GetModuleFileInformations() + QStringLiteral("/Languages/");
    const QString file = folder + name + QStringLiteral(".qm");
    auto* translator = new QTranslator();
    // On a failed load nothing is swapped, and the language already installed stays in use.
    if (!translator->load(file)) {
        NELTA_LOG(NELTA_DBG_ERROR, "cannot load %s", qUtf8Printable(file));
        delete translator;
        return false;
    }
    QTranslator* fallback = nullptr;
    // The English fallback is loaded only for other languages; if its file is missing, the
    // language is used without it.
    if (name != QLatin1String(kDefaultLanguage)) {
        fallback = new QTranslator();
        if (!fallback->load(folder + QLatin1String(kDefaultLanguage) + QStringLiteral(".qm"))) {
            delete fallback;
            fallback = nullptr;
        }
    }
    QTranslator* old = nullptr;
    QTranslator* oldFallback = nullptr;
    {
        QMutexLocker locker(&State().lock);
        old = State().translator;
        oldFallback = State().fallback;
        State().translator = translator;
        State().fallback = fallback;
        State().language = name;
    }
    for (QTranslator* previous : {old, oldFallback}) {
        if (previous) {
            QCoreApplication::removeTranslator(previous);
            delete previous;
        }
    }
    // Qt's own dialogs and buttons in the same language; installed first, so the program's texts win.
    INFRA::InstallQtTranslation(translator->language());
    // The translator installed last is asked first.
    if (fallback)
        QCoreApplication::installTranslator(fallback);
    QCoreApplication::installTranslator(translator);
    // The name is saved only after a successful install.
    QSettings saved(SavedLanguageFile(), QSettings::IniFormat);
    saved.setIniCodec("UTF-8");
    // Start-up installs the saved language again: rewriting the same name would wait for the disk.
    if (saved.value(QLatin1String(kLanguageKey)).toString() != name)
        saved.setValue(QLatin1String(kLanguageKey), name);
    return true;
}

QString NeltaUtility::initLanguage()
{
    QSettings saved(SavedLanguageFile(), QSettings::IniFormat);
    saved.setIniCodec("UTF-8");
    // English is used when nothing has been saved; an empty string comes back when loading fails.
    const QString name = saved.value(QLatin1String(kLanguageKey), QLatin1String(kDefaultLanguage)).toString();
    return initLanguage(name) ? name : QString();
}

bool NeltaUtility::InitLanguageByFile(const QString& settingsFile)
{
    QSettings settings(LxSys::ClearOwnFileName(settingsFile), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    // Same lookup as the overload without arguments, but read from the given settings file.
    return initLanguage(settings.value(QLatin1String(kLanguageKey), QLatin1String(kDefaultLanguage)).toString());
}

QString NeltaUtility::CurrentLanguage()
{
    QMutexLocker locker(&State().lock);
    return State().language;
}

QString NeltaUtility::GetTrayName(const QString& name)
{
    return QStringLiteral("Nelta %1").arg(name);
}

bool NeltaUtility::AutoRunWithSystem(bool enable)
{
    const QString app = QCoreApplication::applicationName();
    // The application name is the entry's name; a failure is logged and returned.
    const bool done = LxSys::SetRunAtLogOn(app, QCoreApplication::applicationFilePath(), enable);
    if (!done)
        NELTA_LOG(NELTA_DBG_ERROR, "cannot %s the entry of %s", enable ? "write" : "remove", qUtf8Printable(app));
    return done;
}

bool NeltaUtility::AutoRunWithSystem()
{
    const QString app = QCoreApplication::applicationName();
    // An entry left by a copy of the program elsewhere does not count as ours.
    return LxSys::IsRunAtLogOn(app) && QFileInfo(LxSys::RunAtLogOnProgram(app)).canonicalFilePath() ==
                                           QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

QIcon NeltaUtility::getIcon(const QString& folder, const QString& file, int w, int h)
{
    // Loaded from the compiled-in resources, not the module folder; a missing image gives a null
    // icon.
    const QString path = QStringLiteral(":res/default/image/%1/%2").arg(folder, file);
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return QIcon();
    if (w > 0 && h > 0)
        pixmap = pixmap.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(pixmap);
}

QString NeltaUtility::GetAppStylebyQssFile(const QString& name)
{
    // The same name rule as initLanguage keeps the file inside res/default/qss. An empty string
    // means a bad name or an unreadable file.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.')))
        return QString();
    QFile file(GetModuleFileInformations() + QStringLiteral("/res/default/qss/") + name + QStringLiteral(".qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The style sheet text is passed through Customization's ApplyColors before it is returned.
    return INFRA::Customization().ApplyColors(QString::fromUtf8(file.readAll()));
}

// Copies at most size - 1 bytes into a zero-filled buffer, so the result always ends in a NUL.
// Null is returned for a missing buffer or a size below 1.
char* NeltaUtility::getLocalChar(const QString& text, char* buffer, int size)
{
    if (!buffer || size < 1)
        return nullptr;
    std::memset(buffer, 0, static_cast<size_t>(size));
    QByteArray local = text.toLocal8Bit();
    int length = qMin(local.size(), size - 1);
    QTextCodec* codec = QTextCodec::codecForLocale();
    // When the locale is UTF-8 and the text is cut, the cut point steps back over continuation
    // bytes (10xxxxxx), dropping the partial character. For "aé" (61 C3 A9) with size 3, the
    // length goes from 2 to 1 and the buffer holds "a".
    if (length < local.size() && codec && codec->mibEnum() == kUtf8Mib) {
        // Never cut a UTF-8 sequence in half.
        while (length > 0 && (static_cast<unsigned char>(local.at(length)) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(buffer, local.constData(), static_cast<size_t>(length));
    return buffer;
}

void NeltaUtility::SetSecretPassphrase(const QString& passphrase)
{
    QMutexLocker locker(&State().lock);
    // An empty passphrase makes SecretKey fall through to the environment variable or the default.
    State().passphrase = passphrase;
}

bool NeltaUtility::EncryptStringEx(const QString& text, QString& out)
{
    return EncryptStringEx(text, out, QString());
}

bool NeltaUtility::EncryptStringEx(const QString& text, QString& out, const QString& passphrase)
{
    out.clear();
    const QByteArray key = SecretKey(passphrase);
    const QByteArray plain = text.toUtf8();
    QByteArray nonce(kNonceSize, '\0');
    // A fresh random nonce per call means the same text encrypts differently each time. Without
    // random bytes the call fails and out stays empty.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceSize) != 1)
        return false;
    // Room for the input plus one block covers anything the update and final steps may write.
    QByteArray cipher(plain.size() + kCipherBlock, '\0');
    QByteArray tag(kTagSize, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    int total = 0;
    // Each step runs only if the previous one succeeded, and a null context stops the chain before
    // any use.
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                 reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &len,
                                reinterpret_cast<const unsigned char*>(plain.constData()), plain.size()) == 1;
    total = len;
    // The final step appends after what the update wrote, and total tracks the full length so the
    // buffer slack can be cut off.
    ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + total, &len) == 1;
    total += len;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return false;
    cipher.truncate(total);
    // Example: a 5-byte text gives 12 + 5 + 16 = 33 raw bytes, which become 44 base64 characters
    // after the prefix.
    out = QLatin1String(kCipherTag) + QString::fromLatin1((nonce + cipher + tag).toBase64());
    return true;
}

bool NeltaUtility::DecryptStringEx(const QString& text, QString& out)
{
    return DecryptStringEx(text, out, QString());
}

bool NeltaUtility::DecryptStringEx(const QString& text, QString& out, const QString& passphrase)
{
    out.clear();
    if (!text.startsWith(QLatin1String(kCipherTag)))
        return false;
    // Malformed base64 yields an empty array, which the size check below then rejects.
    const QByteArray raw = QByteArray::fromBase64(text.mid(int(std::strlen(kCipherTag))).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // At least a nonce and a tag are needed, so 28 bytes is the minimum; exactly 28 decrypts to an
    // empty string.
    if (raw.size() < kNonceSize + kTagSize)
        return false;
    const QByteArray key = SecretKey(passphrase);
    const QByteArray nonce = raw.left(kNonceSize);
    const QByteArray tag = raw.right(kTagSize);
    const QByteArray cipher = raw.mid(kNonceSize, raw.size() - kNonceSize - kTagSize);
    QByteArray plain(cipher.size() + kCipherBlock, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    int total = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                 reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                                reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size()) == 1;
    total = len;
    // The control call takes a non-const pointer, so a modifiable copy of the tag is passed.
    QByteArray tagCopy = tag;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tagCopy.data()) == 1;
    // The tag check fails for a wrong key or a changed text.
    ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        NELTA_LOG(NELTA_DBG_ERROR, "cipher text rejected");
        return false;
    }
    total += len;
    // Only the bytes actually written are decoded, not the spare block at the end of the buffer.
    out = QString::fromUtf8(plain.constData(), total);
    return true;
}

QString NeltaUtility::GetSnapshotPath(int type, unsigned channel, unsigned stream)
{
    // Shared across threads through relaxed atomic increments, so two snapshots taken in the same
    // millisecond still get different names.
    static QAtomicInteger<quint32> sequence;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    return QStringLiteral("snapshot-%1-%2-%3-%4-%5.jpg")
        .arg(stamp)
        .arg(type)
        .arg(channel)
        .arg(stream)
        .arg(sequence.fetchAndAddRelaxed(1) % 1000, 3, 10, QLatin1Char('0'));
}

void NeltaUtility::SetDisplayScaleHandler(DisplayScaleHandler handler)
{
    QMutexLocker locker(&State().lock);
    State().displayScale = std::move(handler);
}

int NeltaUtility::SetDisplayScale(void* player)
{
    // The handler is copied under the lock and called outside it, so a handler can call back into
    // these functions without blocking on the non-recursive mutex.
    DisplayScaleHandler handler;
    {
        QMutexLocker locker(&State().lock);
        handler = State().displayScale;
    }
    // Returns -1 when either the player or the handler is missing; otherwise it returns whatever
    // the handler returns.
    if (!player || !handler)
        return -1;
    return handler(player);
}
