// The lasting notice lines of a console: each keeps its time and follows a language switch.

#include "ConsoleNotices.h"

#include <QApplication>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

namespace
{
// A language of two texts, installed as Qt installs any language: every widget is told of the change.
class TwoWords : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        if (qstrcmp(source, "K6950_NoticeRead") == 0)
            return QStringLiteral("Gelesen");
        if (qstrcmp(source, "K3754_DiskResumed") == 0)
            return QStringLiteral("Platte %1 wieder beschreibbar");
        return QString();
    }
};
} // namespace

class TestConsoleNotices : public QObject
{
    Q_OBJECT

private slots:
    // A line made before a language switch stayed in the old language.
    void linesFollowALanguageSwitch()
    {
        ConsoleNotices notices;
        const QDateTime when(QDate(2026, 12, 15), QTime(8, 42, 10));
        const QString time = when.toString(ConsoleNotices::kTimeFormat);
        notices.Add([] { return QObject::tr("K3754_DiskResumed").arg(QStringLiteral("d1")); }, false, when);
        notices.Add(QStringLiteral("as given"), true, when);
        auto readTexts = [&] {
            QStringList texts;
            for (QPushButton* read : notices.findChildren<QPushButton*>(QStringLiteral("ConsoleNoticeRead")))
                texts << read->text();
            return texts;
        };
        QCOMPARE(notices.Lines(), QStringList({time + "  K3754_DiskResumed", time + "  as given"}));
        QCOMPARE(readTexts(), QStringList({"K6950_NoticeRead", "K6950_NoticeRead"}));

        TwoWords german;
        QVERIFY(qApp->installTranslator(&german));
        QTRY_COMPARE(notices.Lines(), QStringList({time + "  Platte d1 wieder beschreibbar", time + "  as given"}));
        QCOMPARE(readTexts(), QStringList({"Gelesen", "Gelesen"}));

        // A line made in the new language, and both back in the old one.
        notices.Add([] { return QObject::tr("K3754_DiskResumed").arg(QStringLiteral("d2")); }, false, when);
        QCOMPARE(notices.Lines().value(2), time + "  Platte d2 wieder beschreibbar");
        QVERIFY(qApp->removeTranslator(&german));
        QTRY_COMPARE(notices.Lines(),
                     QStringList({time + "  K3754_DiskResumed", time + "  as given", time + "  K3754_DiskResumed"}));
        QCOMPARE(readTexts(), QStringList({"K6950_NoticeRead", "K6950_NoticeRead", "K6950_NoticeRead"}));
    }

    // Marking a line read takes it away; the oldest go beyond the limit.
    void readAndLimit()
    {
        ConsoleNotices notices;
        for (int i = 0; i < ConsoleNotices::kLimit + 2; ++i)
            notices.Add(QString::number(i), false);
        QCOMPARE(notices.Lines().size(), ConsoleNotices::kLimit);
        QVERIFY(notices.Lines().first().endsWith("  2"));
        notices.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notices));
        while (!notices.Lines().isEmpty()) {
            const int before = notices.Lines().size();
            QPushButton* read = nullptr;
            for (QPushButton* button : notices.findChildren<QPushButton*>(QStringLiteral("ConsoleNoticeRead")))
                if (button->isVisible())
                    read = button;
            QVERIFY(read);
            QTest::mouseClick(read, Qt::LeftButton);
            QCOMPARE(notices.Lines().size(), before - 1);
        }
        QVERIFY(!notices.isVisible());
    }
};

QTEST_MAIN(TestConsoleNotices)
#include "tst_console_notices.moc"
