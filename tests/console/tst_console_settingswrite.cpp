#include "RestrictedFolder.h"
#include "SettingsWrite.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// A settings write that fails leaves the file, and what the process reads of it, as they were.
class TestSettingsWrite : public QObject
{
    Q_OBJECT

private slots:
    void written()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("console.ini"));
        QSettings settings(path, QSettings::IniFormat);
        SettingsWrite write(settings);
        settings.setValue(QStringLiteral("port"), 8431);
        QVERIFY(write.Commit());
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("port")).toInt(), 8431);
    }

    // Regression: a value that could not be written was read back in the process and written by the next save of
    // the same file, after the operator was told it was not saved.
    void failedWriteLeavesNothingBehind()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/console.ini");
        {
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QStringLiteral("port"), 8431);
            settings.setValue(QStringLiteral("group/kept"), QStringLiteral("yes"));
        }
        {
            RestrictedFolder readOnly(folder, RestrictedFolder::ReadOnly);
            if (!readOnly.Problem().isEmpty())
                QSKIP(qPrintable(readOnly.Problem()));
            QSettings settings(path, QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("group"));
            SettingsWrite write(settings);
            settings.setValue(QStringLiteral("kept"), QStringLiteral("no"));
            settings.setValue(QStringLiteral("added"), 1);
            settings.endGroup();
            settings.setValue(QStringLiteral("port"), 9000);
            settings.beginGroup(QStringLiteral("group"));
            QVERIFY(!write.Commit());
            QCOMPARE(settings.group(), QStringLiteral("group"));
        }
        QSettings later(path, QSettings::IniFormat);
        QCOMPARE(later.value(QStringLiteral("port")).toInt(), 8431);
        QCOMPARE(later.value(QStringLiteral("group/kept")).toString(), QStringLiteral("yes"));
        QVERIFY(!later.contains(QStringLiteral("group/added")));
        later.setValue(QStringLiteral("other"), 2);
        later.sync();
        QCOMPARE(later.status(), QSettings::NoError);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("port=8431") && text.contains("kept=yes") && !text.contains("added"), text.constData());
    }
};

QTEST_MAIN(TestSettingsWrite)
#include "tst_console_settingswrite.moc"
