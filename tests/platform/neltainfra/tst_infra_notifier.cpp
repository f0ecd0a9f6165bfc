/*
 * Checks the notification manager singleton: each notify adds an entry to a bounded history and
 * shows a notice that closes by itself after the display time. Calls from other threads still
 * arrive and emit notified, and stacked notices close up when one goes. initTestCase sets a short
 * display time so notices vanish quickly, and init clears the history before each test. The last
 * test raises the time to keep two notices up, then restores the short value.
 */
#include <NeltaInfraAPI.h>

#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <thread>

using INFRA::NotifierManager;

class TestNotifier : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        NotifierManager::instance()->SetDisplayTime(300);
    }
    void init() { NotifierManager::instance()->ClearHistory(); }
    void showsAndRecords_data();
    void showsAndRecords();
    void arrivesFromOtherThreads();
    void historyIsBounded();
    void closedNoticeLeavesNoGap();
};

void TestNotifier::showsAndRecords_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("linkShown");
    // Both "#" and an empty link count as no link, so no link label is built.
    QTest::newRow("success without link") << 0 << "#" << false;
    QTest::newRow("failure without link") << 1 << "" << false;
    QTest::newRow("success with link") << 0 << "https://example.invalid/x" << true;
}

void TestNotifier::showsAndRecords()
{
    QFETCH(int, type);
    QFETCH(QString, link);
    QFETCH(bool, linkShown);
    NotifierManager* manager = NotifierManager::instance();
    // The body holds markup so the test can show it is displayed as plain text.
    manager->notify(QStringLiteral("Saved"), QStringLiteral("<i>done</i>"), type, link);
    const QList<NotifierManager::Notification> history = manager->History();
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.at(0).title, QStringLiteral("Saved"));
    QCOMPARE(history.at(0).type, type);
    QCOMPARE(history.at(0).link, link);

    // The newest notice is last in the list.
    const QList<QWidget*> shown = manager->VisibleNotices();
    QVERIFY(!shown.isEmpty());
    QWidget* notice = shown.last();
    QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("NotifierText"))->text(), QStringLiteral("<i>done</i>"));
    QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("NotifierText"))->textFormat(), Qt::PlainText);
    QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("NotifierLink")) != nullptr, linkShown);
    // Notices go away by themselves.
    QPointer<QWidget> guard(notice);
    // Waits for the display time to pass and the notice to delete itself.
    QTRY_VERIFY(guard.isNull());
}

void TestNotifier::arrivesFromOtherThreads()
{
    NotifierManager* manager = NotifierManager::instance();
    QSignalSpy notified(manager, &NotifierManager::notified);
    // notify runs on a thread without an event loop; QTRY lets the main loop deliver the result
    // before the spy is read.
    std::thread worker([manager] { manager->notify(QStringLiteral("t"), QStringLiteral("from worker"), 1, "#"); });
    worker.join();
    QTRY_COMPARE(notified.count(), 1);
    QCOMPARE(manager->History().last().text, QStringLiteral("from worker"));
}

void TestNotifier::historyIsBounded()
{
    NotifierManager* manager = NotifierManager::instance();
    // HistoryLimit + 5 calls drop the 5 oldest entries, and the last one kept is the text of the
    // final call, HistoryLimit + 4.
    for (int i = 0; i < NotifierManager::HistoryLimit + 5; ++i)
        manager->notify(QStringLiteral("n"), QString::number(i), 0, "#");
    QCOMPARE(manager->History().size(), NotifierManager::HistoryLimit);
    QCOMPARE(manager->History().last().text, QString::number(NotifierManager::HistoryLimit + 4));
    QTRY_VERIFY(manager->VisibleNotices().isEmpty());
}

void TestNotifier::closedNoticeLeavesNoGap()
{
    NotifierManager* manager = NotifierManager::instance();
    QTRY_VERIFY(manager->VisibleNotices().isEmpty());
    // A long display time keeps both notices up while one is closed by hand.
    manager->SetDisplayTime(60000);
    manager->notify(QStringLiteral("older"), QStringLiteral("same text"), 0, "#");
    manager->notify(QStringLiteral("newer"), QStringLiteral("same text"), 0, "#");
    const QList<QWidget*> shown = manager->VisibleNotices();
    QCOMPARE(shown.size(), 2);
    QPointer<QWidget> older(shown.at(0));
    QPointer<QWidget> newer(shown.at(1));
    // The newer notice sits below the older one.
    QVERIFY(older->y() < newer->y());
    const QPoint bottom = newer->pos();
    newer->close();
    QTRY_VERIFY(newer.isNull());
    // Once the newer one is gone, the older one moves down into its place.
    QCOMPARE(older->pos(), bottom);
    // The short time is restored for whatever notifies next.
    manager->SetDisplayTime(300);
    older->close();
    QTRY_VERIFY(older.isNull());
}

QTEST_MAIN(TestNotifier)
#include "tst_infra_notifier.moc"
