/*
 * Checks the busy overlay that animate puts over a widget. The overlay runs a receiver's member
 * later, from the event loop on the calling thread, while it is shown. It sends the result through
 * returned and then deletes itself. A member is given as a member pointer or by name, and an
 * unknown name or a receiver gone before the run yields -1 instead of a call.
 */
#include <NeltaInfraAPI.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

namespace
{

class Window : public QWidget
{
    Q_OBJECT
public:
    int runs = 0;
    bool overlayShownDuringRun = false;
    QThread* runThread = nullptr;

    // Takes ownership of arg, which must point to a heap int that is deleted here, and returns
    // twice its value, so 21 gives 42.
    int Operation(void* arg)
    {
        ++runs;
        runThread = QThread::currentThread();
        // True only if an overlay child of the window is found and visible at the moment of the
        // run.
        overlayShownDuringRun = findChild<INFRA::BusyLoading*>() && findChild<INFRA::BusyLoading*>()->isVisible();
        int* value = static_cast<int*>(arg);
        const int result = *value * 2;
        delete value;
        return result;
    }

    // Reached only by name through Q_INVOKABLE; it returns 7 for any non-null arg.
    Q_INVOKABLE int Invokable(void* arg) { return arg ? 7 : 8; }
};

} // namespace

class TestBusyLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void resultReachesLateConnection();
    void memberByName_data();
    void memberByName();
    void goneReceiverCancelsRun();
};

void TestBusyLoading::resultReachesLateConnection()
{
    Window window;
    window.resize(200, 100);
    window.show();
    // Ownership of the new int passes to Operation, which deletes it.
    INFRA::BusyLoading* overlay = INFRA::BusyLoading::animate(&window, &window, &Window::Operation, new int(21));
    // Nothing runs inside animate: the caller connects first.
    QCOMPARE(window.runs, 0);
    QSignalSpy returned(overlay, &INFRA::BusyLoading::returned);
    QPointer<INFRA::BusyLoading> guard(overlay);
    // The overlay covers the whole parent.
    QCOMPARE(overlay->geometry(), window.rect());
    // QTRY spins the event loop, which is where the run happens.
    QTRY_COMPARE(returned.count(), 1);
    QCOMPARE(returned.at(0).at(0).toInt(), 42);
    QCOMPARE(window.runs, 1);
    QVERIFY(window.overlayShownDuringRun);
    QCOMPARE(window.runThread, QThread::currentThread());
    // After reporting, the overlay deletes itself, so the QPointer turns null and none stays
    // counted.
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(INFRA::BusyLoading::ActiveCount(), 0);
}

void TestBusyLoading::memberByName_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<int>("result");
    QTest::newRow("plain name") << QByteArray("Invokable") << 7;
    QTest::newRow("signature") << QByteArray("Invokable(void*)") << 7;
    QTest::newRow("unknown member fails") << QByteArray("Missing") << -1;
}

void TestBusyLoading::memberByName()
{
    QFETCH(QByteArray, member);
    QFETCH(int, result);
    Window window;
    // Invokable only tests the pointer for null, so a stack int is enough and nothing is deleted.
    int dummy = 0;
    INFRA::BusyLoading* overlay = INFRA::BusyLoading::animate(&window, &window, member.constData(), &dummy);
    QSignalSpy returned(overlay, &INFRA::BusyLoading::returned);
    QTRY_COMPARE(returned.count(), 1);
    QCOMPARE(returned.at(0).at(0).toInt(), result);
}

void TestBusyLoading::goneReceiverCancelsRun()
{
    QWidget parent;
    auto* window = new Window;
    // The overlay lives on parent while the receiver is deleted before the run, so Operation,
    // which would dereference the null arg, must not be called.
    INFRA::BusyLoading* overlay = INFRA::BusyLoading::animate(&parent, window, &Window::Operation, nullptr);
    QSignalSpy returned(overlay, &INFRA::BusyLoading::returned);
    delete window;
    QTRY_COMPARE(returned.count(), 1);
    QCOMPARE(returned.at(0).at(0).toInt(), -1);
}

QTEST_MAIN(TestBusyLoading)
#include "tst_infra_busyloading.moc"
