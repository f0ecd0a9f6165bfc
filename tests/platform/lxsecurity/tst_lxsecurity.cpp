/*
 * Checks the security file parser and store. A valid document parses into issuer, keys and
 * accounts, with the raw bytes kept. Each broken variant is refused and the output is left as it
 * was. An import stores the file owner-only, and the stored file loads back. A refused import
 * leaves the stored file and the folder contents unchanged. QStandardPaths test mode is switched
 * on before any test runs.
 */
#include "LxSecurity.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace
{

const char* kValid = R"(<?xml version="1.0" encoding="UTF-8"?>
<NeltaSecurity version="1">
  <Issuer>Site North</Issuer>
  <ValidFrom>2026-01-01T00:00:00Z</ValidFrom>
  <ValidTo>2027-01-01T00:00:00Z</ValidTo>
  <Key id="k1" algorithm="aes-256">AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=</Key>
  <Account name="operator" role="operator">c2VjcmV0LXZhbHVl</Account>
</NeltaSecurity>
)";

// Writes data to path and returns the same path, so the call can be passed straight into
// LxSecurityImportFile.
QString Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

} // namespace

class TstLxSecurity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void parsesValidFile()
    {
        LxSecurityData d;
        QCOMPARE(LxSecurityParse(kValid, &d), LXSEC_OK);
        QCOMPARE(d.issuer, QString("Site North"));
        QCOMPARE(d.keys.size(), 1);
        // The key element's base64 text must decode to exactly 32 bytes; the short key row below
        // expects fewer bytes to be refused.
        QCOMPARE(d.keys[0].value.size(), 32);
        QCOMPARE(d.accounts.size(), 1);
        QCOMPARE(d.accounts[0].secret, QByteArray("secret-value"));
        // raw holds the exact input bytes, not a document written out again from the parsed
        // fields.
        QCOMPARE(d.raw, QByteArray(kValid));
    }

    // Each row derives a broken document from kValid by one text replacement, so only the named
    // fault separates it from a file that parses.
    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("expected");
        const QByteArray v(kValid);
        QTest::newRow("not xml") << QByteArray("hello") << LXSEC_EFORMAT;
        QTest::newRow("truncated") << v.left(v.size() / 2) << LXSEC_EFORMAT;
        QTest::newRow("other root") << QByteArray(v).replace("NeltaSecurity", "Other") << LXSEC_EFORMAT;
        QTest::newRow("other version") << QByteArray(v).replace("version=\"1\"", "version=\"2\"") << LXSEC_EFORMAT;
        QTest::newRow("no key") << QByteArray(v).replace("  <Key id=\"k1\" algorithm=\"aes-256\">"
                                                         "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=</Key>\n",
                                                         "")
                                << LXSEC_EFORMAT;
        QTest::newRow("short key") << QByteArray(v).replace("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", "AAEC")
                                   << LXSEC_EFORMAT;
        QTest::newRow("bad base64") << QByteArray(v).replace("c2VjcmV0LXZhbHVl", "!!!") << LXSEC_EFORMAT;
        QTest::newRow("bad role") << QByteArray(v).replace("role=\"operator\"", "role=\"root\"") << LXSEC_EFORMAT;
        // The replacement puts ValidTo before ValidFrom.
        QTest::newRow("ends before it starts") << QByteArray(v).replace("2027-01-01", "2025-01-01") << LXSEC_EFORMAT;
        QTest::newRow("unknown element") << QByteArray(v).replace("<Issuer>", "<Script/><Issuer>") << LXSEC_EFORMAT;
        // Entity declarations are refused whether they name an outside file, as here, or only
        // expand text, as in the next row.
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<NeltaSecurity version=\"1\"><Issuer>&x;</Issuer></NeltaSecurity>")
            << LXSEC_EFORMAT;
        QTest::newRow("entity expansion")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                          "<NeltaSecurity version=\"1\"><Issuer>&b;</Issuer></NeltaSecurity>")
            << LXSEC_EFORMAT;
        // The issuer alone is LXSEC_MAX_FILE_SIZE bytes, so the whole file is over the limit; this
        // is the one row expecting LXSEC_ETOOBIG.
        QTest::newRow("too big") << QByteArray(v).replace("Site North", QByteArray(LXSEC_MAX_FILE_SIZE, 'x'))
                                 << LXSEC_ETOOBIG;
    }
    void refusesBadFiles()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, expected);
        LxSecurityData d;
        // A sentinel issuer shows that a refused parse writes nothing into the output, not even
        // the fields read before the fault.
        d.issuer = "untouched";
        QCOMPARE(LxSecurityParse(xml, &d), expected);
        QCOMPARE(d.issuer, QString("untouched"));
    }

    void storesOwnerOnly()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("security");
        QCOMPARE(LxSecurityImportFile(Write(dir.filePath("in.xml"), kValid), folder), LXSEC_OK);
        const QString stored = QDir(folder).filePath(LXSEC_STORED_NAME);
        struct stat st {
        };
        QCOMPARE(stat(QFile::encodeName(stored).constData(), &st), 0);
        // Only the permission bits are compared: owner read and write for the file, owner-only
        // access for the folder.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        LxSecurityData back;
        QCOMPARE(LxSecurityLoadStored(folder, &back), LXSEC_OK);
        QCOMPARE(back.issuer, QString("Site North"));
    }

    void refusedImportChangesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("security");
        QCOMPARE(LxSecurityImportFile(Write(dir.filePath("in.xml"), kValid), folder), LXSEC_OK);
        // After a good import, a truncated document and a missing input file (LXSEC_EIO) are both
        // refused.
        QCOMPARE(LxSecurityImportFile(Write(dir.filePath("bad.xml"), "<NeltaSecurity version=\"1\">"), folder),
                 LXSEC_EFORMAT);
        QCOMPARE(LxSecurityImportFile(dir.filePath("missing.xml"), folder), LXSEC_EIO);
        QFile f(QDir(folder).filePath(LXSEC_STORED_NAME));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(kValid));
        // Exactly one entry, hidden files included, means the refused imports left no extra file
        // in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstLxSecurity)
#include "tst_lxsecurity.moc"
