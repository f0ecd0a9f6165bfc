/*
 * Drives the event server engine end to end over loopback TCP. Each test starts a server on a
 * fresh port with folders in a shared temporary directory. It then connects DeviceClient objects
 * or raw sockets and checks the device table, refusals, callbacks, the SQLite event database,
 * picture files and the debug log. initTestCase imports a security file once and keeps its secret
 * in m_secret, which RegisterDevice sends by default; securityImport replaces that secret, and the
 * tests after it register with the new one. init and cleanup give each test a new port, empty
 * folders and default limits, so limits set through LxSESetLimits hold for one test only.
 */
#include "DeviceClient.h"
#include "LxSEvent.h"
#include "NeltaDebug.h"
#include "ServerPort.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <sqlite3.h>

namespace
{

// Collects callback notifications; the base is given this object as context and Fn as the
// function, and Fn returns -1 for any code it does not handle.
struct Recorder : ILxCallback {
    Recorder() : ILxCallback(this, &Recorder::Fn) {}
    static int Fn(void* context, unsigned code, void*, void* param1, void*)
    {
        auto* self = static_cast<Recorder*>(context);
        // Code 1 counts as a table change and LXSE_EVENT_DEVICE_REFUSED as a refusal; codes 2 and
        // 3 carry a CLxString in param1, stored as the code, a colon and its text.
        if (code == 1)
            ++self->tableChanges;
        else if (code == LXSE_EVENT_DEVICE_REFUSED)
            ++self->refusals;
        else if (code == 2 || code == 3) {
            std::lock_guard<std::mutex> guard(self->lock);
            self->texts << QString::number(code) + ':' + static_cast<CLxString*>(param1)->GetBuffer();
        } else
            return -1;
        return 0;
    }
    // Called on the server's threads.
    QStringList Texts()
    {
        std::lock_guard<std::mutex> guard(lock);
        return texts;
    }
    // Atomic because the server's threads increment them while the test thread reads them; the
    // text list is guarded by the mutex instead.
    std::atomic<int> tableChanges{0};
    std::atomic<int> refusals{0};
    std::mutex lock;
    QStringList texts;
};

} // namespace

class TestLxSEventEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startAndPortInUse();
    void registerAndGoOffline();
    void deviceLimit_data();
    void deviceLimit();
    void fullTableOfOfflineRecordsTakesNewDevices();
    void siteBehindOneAddress_data();
    void siteBehindOneAddress();
    void refusedCredentials_data();
    void refusedCredentials();
    void securityImport();
    void eventsStoredAndCapped();
    void busyDeviceIsNeverSilentlyDropped();
    void pictureRetention();
    void callbackCodesAndDetach();
    void malformedFrameClosesConnection();
    void registrationDeadlineIsNotExtended();
    void oversizedRegistrationClosesAtOnce();
    void pendingConnectionCaps_data();
    void pendingConnectionCaps();
    void peerRegistrationLimit();
    void failedRegistrationsThrottled();
    void refusalsSummarisedInLog();
    void bufferBoundPausesReading();

private:
    LxSEHandle Start(quint16 maxDev = 10, quint32 maxRows = 1000, quint16 picDays = 7);
    int RegisterDevice(DeviceClient& client, const QByteArray& name, int type = 0, uint8_t role = LxSE::RoleDevice,
                       const QByteArray& password = QByteArray());
    bool SendAndAck(DeviceClient& client, int count, int pictureSize, int* okAcks);

    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QByteArray m_secret;
};

void TestLxSEventEngine::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Points the engine's security folder into the temporary directory; it is set before
    // LxSEInitialize and the import that follow.
    qputenv("LXSEVENT_SECURITY_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("security"))));
    LxSEInitialize(nullptr);
    const QString file = m_dir.filePath(QStringLiteral("site.xml"));
    // WriteDemoSecurityFile returns the secret for account "device", which is kept in m_secret for
    // later registrations.
    QVERIFY(WriteDemoSecurityFile(file, QStringLiteral("device"), &m_secret));
    QCOMPARE(LxSEImportSecurityFile(file.toUtf8().constData()), 0);
}

void TestLxSEventEngine::init()
{
    // A fresh port and empty database and picture folders for each test, so no row, file or
    // listener carries over.
    m_port = FreeServerPort();
    QDir(m_dir.filePath(QStringLiteral("dbs"))).removeRecursively();
    QDir(m_dir.filePath(QStringLiteral("pic"))).removeRecursively();
}

void TestLxSEventEngine::cleanup()
{
    // Limits set by a test through LxSESetLimits go back to their defaults here.
    LxSEInvalidate();
    LxSESetLimits(LxSELimits());
}

namespace
{
// A connection that starts a registration frame and never finishes it.
std::unique_ptr<QTcpSocket> Stalled(const QString& host, quint16 port)
{
    // Returns nullptr when the connection is not made within 5 s.
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, port);
    if (!socket->waitForConnected(5000))
        return nullptr;
    socket->write(QByteArray("\0\0\0\x40\x01\x01", 6));
    socket->waitForBytesWritten(1000);
    return socket;
}

bool Closed(QTcpSocket& socket)
{
    // A read with zero timeout lets the socket take in a pending disconnect without blocking, so
    // the state is checked again after it.
    if (socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    socket.waitForReadyRead(0);
    return socket.state() == QAbstractSocket::UnconnectedState;
}
} // namespace

LxSEHandle TestLxSEventEngine::Start(quint16 maxDev, quint32 maxRows, quint16 picDays)
{
    // LxSEStart takes the picture retention before the row cap, the reverse of Start's own
    // parameter order.
    return LxSEStart(m_port, maxDev, picDays, maxRows, m_dir.filePath(QStringLiteral("pic")).toUtf8().constData(),
                     m_dir.filePath(QStringLiteral("dbs")).toUtf8().constData());
}

int TestLxSEventEngine::RegisterDevice(DeviceClient& client, const QByteArray& name, int type, uint8_t role,
                                       const QByteArray& password)
{
    // Returns -1 when the TCP connection fails, otherwise the result of Register, where 0 means
    // registered.
    if (!client.Connect(QStringLiteral("127.0.0.1"), m_port))
        return -1;
    LxSE::RegisterMsg msg;
    msg.role = role;
    msg.type = type;
    msg.name = name;
    msg.user = "device";
    // A null password means the current shared secret; an empty but non-null password is sent as
    // empty, which refusedCredentials relies on.
    msg.password = password.isNull() ? m_secret : password;
    return client.Register(msg);
}

bool TestLxSEventEngine::SendAndAck(DeviceClient& client, int count, int pictureSize, int* okAcks)
{
    // Every event is sent before any acknowledgement is read, so the server receives them as one
    // burst.
    for (int i = 1; i <= count; ++i) {
        LxSE::EventMsg event;
        event.seq = quint32(i);
        event.code = 1;
        event.text = "line crossed";
        if (pictureSize > 0) {
            event.picture = QByteArray(pictureSize, 'x');
            event.picture[0] = char(0xff);
            event.picture[1] = char(0xd8);
        }
        client.Send(event);
    }
    std::vector<std::pair<quint32, qint32>> acks;
    QElapsedTimer clock;
    clock.start();
    // Waits up to 30 s in total for one acknowledgement per event; a failed Poll ends the wait and
    // returns false.
    while (int(acks.size()) < count && clock.elapsed() < 30000)
        if (!client.Poll(500, &acks))
            return false;
    *okAcks = int(std::count_if(acks.begin(), acks.end(), [](const auto& a) { return a.second == 0; }));
    return int(acks.size()) == count;
}

void TestLxSEventEngine::startAndPortInUse()
{
    // A second listener holds the port, so the first Start fails and returns handle 0.
    QTcpServer blocker;
    QVERIFY(blocker.listen(QHostAddress::Any, 0));
    m_port = blocker.serverPort();
    QCOMPARE(Start(), LxSEHandle(0));
    blocker.close();
    const LxSEHandle handle = Start();
    QVERIFY(handle != 0);
    QCOMPARE(Start(), LxSEHandle(0)); // the same port twice
    // Starting creates the event database before any event arrives.
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("dbs/TamsuEvents.db"))));
    std::vector<LxSEDeviceRecord> devices;
    QCOMPARE(LxSGetDeviceTable(handle, &devices), 0);
    QVERIFY(devices.empty());
    QCOMPARE(LxSEStop(m_port), 0);
    // After the stop the old handle is unknown, and a second stop also reports LXSE_ENOTFOUND.
    QCOMPARE(LxSGetDeviceTable(handle, &devices), int(LXSE_ENOTFOUND));
    QCOMPARE(LxSEStop(m_port), int(LXSE_ENOTFOUND));
    // A start with empty picture and database folders is expected to fail.
    QCOMPARE(LxSEStart(m_port, 1, 1, 1, "", ""), LxSEHandle(0));
}

void TestLxSEventEngine::registerAndGoOffline()
{
    const LxSEHandle handle = Start();
    QVERIFY(handle);
    DeviceClient a, b;
    QCOMPARE(RegisterDevice(a, "gate", 1), 0);
    QCOMPARE(RegisterDevice(b, "lobby", 51), 0);
    std::vector<LxSEDeviceRecord> devices;
    QCOMPARE(LxSGetDeviceTable(handle, &devices), 0);
    QCOMPARE(devices.size(), size_t(2));
    QCOMPARE(devices[0].name, std::string("gate"));
    QCOMPARE(devices[0].address, std::string("127.0.0.1"));
    QCOMPARE(devices[0].type, 1);
    QVERIFY(devices[0].online);
    QCOMPARE(devices[1].type, 51);

    a.Close();
    // The comma operator reloads the table on every retry and tests only the online flag of the
    // first record.
    QTRY_VERIFY((LxSGetDeviceTable(handle, &devices), !devices[0].online));
    QVERIFY(devices[1].online);
    // The order stays that of first registration when a device comes back.
    QCOMPARE(RegisterDevice(a, "gate", 2), 0);
    QCOMPARE(LxSGetDeviceTable(handle, &devices), 0);
    QCOMPARE(devices[0].name, std::string("gate"));
    QCOMPARE(devices[0].type, 2);
    QVERIFY(devices[0].online);

    // A second connection under the same name takes the place of the first.
    DeviceClient c;
    QCOMPARE(RegisterDevice(c, "gate", 2), 0);
    // The server closes the replaced connection, and the table still holds two records.
    QVERIFY(a.WaitClosed(5000));
    QCOMPARE(LxSGetDeviceTable(handle, &devices), 0);
    QCOMPARE(devices.size(), size_t(2));
    QVERIFY(devices[0].online);

    LxSEStop(m_port);
    QVERIFY(b.WaitClosed(5000));
}

void TestLxSEventEngine::deviceLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("two") << 2;
    QTest::newRow("none") << 0;
}

// A device refused for the limit is kept as refused, named with the limit it met, and told once per name; it is
// no longer refused once it gets in.
void TestLxSEventEngine::deviceLimit()
{
    QFETCH(int, limit);
    const LxSEHandle handle = Start(quint16(limit));
    QVERIFY(handle);
    Recorder recorder;
    QCOMPARE(LxSAttachEventServer(handle, &recorder, &ILxCallback::OnSignal), 0);
    auto detach = qScopeGuard([&] { LxSDetachEventServer(handle, &recorder, &ILxCallback::OnSignal); });
    DeviceClient a, b, c;
    if (limit > 0) {
        QCOMPARE(RegisterDevice(a, "d1"), 0);
        QCOMPARE(RegisterDevice(b, "d2"), 0);
    }
    // With limit 2 the third name is refused; with limit 0 even the first registration is refused.
    QCOMPARE(RegisterDevice(c, "d3", 1), int(LxSE::ResultDeviceLimit));
    QVERIFY(c.WaitClosed(5000));
    // A second attempt under the same name adds no record and no callback: one refused entry and
    // one refusal are expected.
    QCOMPARE(RegisterDevice(c, "d3", 1), int(LxSE::ResultDeviceLimit));
    std::vector<LxSERefusedDevice> refused;
    QCOMPARE(LxSGetRefusedDevices(handle, &refused), 0);
    QCOMPARE(refused.size(), size_t(1));
    QCOMPARE(refused[0].name, std::string("d3"));
    QCOMPARE(refused[0].address, std::string("127.0.0.1"));
    QCOMPARE(refused[0].type, 1);
    // The record keeps the configured limit that turned the device away.
    QCOMPARE(refused[0].limit, uint16_t(limit));
    QCOMPARE(recorder.refusals.load(), 1);
    // An unknown handle fails and leaves the output vector empty.
    QCOMPARE(LxSGetRefusedDevices(handle + 100, &refused), int(LXSE_ENOTFOUND));
    QVERIFY(refused.empty());
    if (limit == 0)
        return;
    // An offline record gives way to a new device; with every place online again the next one is refused.
    a.Close();
    std::vector<LxSEDeviceRecord> devices;
    QTRY_VERIFY((LxSGetDeviceTable(handle, &devices), !devices.front().online));
    // d1 is offline, so d3 takes its place; d1 coming back finds both places online and is
    // refused, and it replaces d3 in the refused list.
    QCOMPARE(RegisterDevice(c, "d3"), 0);
    QCOMPARE(RegisterDevice(a, "d1"), int(LxSE::ResultDeviceLimit));
    LxSGetDeviceTable(handle, &devices);
    QCOMPARE(devices.size(), size_t(2));
    QCOMPARE(devices[0].name, std::string("d2"));
    QCOMPARE(devices[1].name, std::string("d3"));
    LxSGetRefusedDevices(handle, &refused);
    QCOMPARE(refused.size(), size_t(1));
    QCOMPARE(refused[0].name, std::string("d1"));
    // Two refusals in total, d3 once and d1 once; the count comes from a server thread, so the
    // test waits for it instead of reading it once.
    QTRY_COMPARE(recorder.refusals.load(), 2);
}

// Made-up device names filling the table and going offline never lock a real device out; the record
// offline the longest goes first, and the change is logged.
void TestLxSEventEngine::fullTableOfOfflineRecordsTakesNewDevices()
{
    QTemporaryDir logDir;
    const QString logFile = logDir.filePath(QStringLiteral("engine.log"));
    NeltaDBG_SetLogFile(logFile.toUtf8().constData());
    NeltaDBG_SetLevelMask(NELTA_DBG_MASK_ALL, NELTA_DBG_TRACE);
    // Room for four records: one device that stays online and three that register and leave.
    const LxSEHandle handle = Start(4);
    QVERIFY(handle);
    DeviceClient online;
    QCOMPARE(RegisterDevice(online, "kept"), 0);
    for (int i = 0; i < 3; ++i) {
        DeviceClient fake;
        QCOMPARE(RegisterDevice(fake, "fake-" + QByteArray::number(i)), 0);
        fake.Close();
        std::vector<LxSEDeviceRecord> devices;
        QTRY_VERIFY((LxSGetDeviceTable(handle, &devices), !devices.back().online));
        // The short pause keeps the moments the fake records went offline apart, so which one went
        // first is well defined.
        QTest::qWait(5);
    }
    DeviceClient fresh, second;
    QCOMPARE(RegisterDevice(fresh, "new-cam"), 0);
    QCOMPARE(RegisterDevice(second, "new-cam-2"), 0);
    std::vector<LxSEDeviceRecord> devices;
    QCOMPARE(LxSGetDeviceTable(handle, &devices), 0);
    QStringList names;
    for (const LxSEDeviceRecord& d : devices)
        names << QString::fromStdString(d.name) + (d.online ? "+" : "-");
    // fake-0 and fake-1, offline the longest, were replaced; the newcomers are listed after the
    // surviving records, not in the places that came free.
    QCOMPARE(names, QStringList({"kept+", "fake-2-", "new-cam+", "new-cam-2+"}));
    // The device that stayed online is still answered after the table changed around it.
    QVERIFY(online.Ping(1));
    NeltaDBG_SetLevelMask(NELTA_DBG_MASK_ALL, NELTA_DBG_WARNING);
    NeltaDBG_SetLogFile(nullptr);
    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("device table full (4): \"fake-0\", offline, gives way to \"new-cam\" from 127.0.0.1"));
    QVERIFY(text.contains("\"fake-1\", offline, gives way to \"new-cam-2\""));
}

void TestLxSEventEngine::siteBehindOneAddress_data()
{
    QTest::addColumn<int>("perAddress");
    QTest::newRow("default limits") << LxSELimits().maxPendingPerAddress;
    QTest::newRow("small cap") << 16;
}

// 50 devices behind one router connect at once and then register. Within the cap all get in; past a
// cap the connections turned away are told so (ResultBusy), never closed in silence.
void TestLxSEventEngine::siteBehindOneAddress()
{
    QFETCH(int, perAddress);
    LxSELimits limits;
    limits.maxPendingPerAddress = perAddress;
    LxSESetLimits(limits);
    const LxSEHandle handle = Start(100);
    QVERIFY(handle);
    constexpr int kDevices = 50;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < kDevices; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(sockets.back()->waitForConnected(5000));
    }
    // Past a cap, wait until every connection turned away has its answer.
    const auto answered = [&sockets] {
        return int(std::count_if(sockets.begin(), sockets.end(), [](const auto& s) {
            s->waitForReadyRead(0);
            return s->bytesAvailable() > 0;
        }));
    };
    // With a cap of 16, 50 - 16 = 34 connections receive a reply without sending anything; at or
    // above the cap there is nothing to wait for.
    if (perAddress < kDevices)
        QTRY_COMPARE_WITH_TIMEOUT(answered(), kDevices - perAddress, 5000);
    // A short extra wait catches any replies beyond the expected number.
    QTest::qWait(100);
    QCOMPARE(answered(), qMax(0, kDevices - perAddress));
    int accepted = 0, busy = 0;
    for (int i = 0; i < kDevices; ++i) {
        QTcpSocket& socket = *sockets[size_t(i)];
        socket.waitForReadyRead(0);
        // A socket that is still silent and connected was let in and now registers; one with bytes
        // waiting already holds its ResultBusy reply.
        if (socket.bytesAvailable() == 0 && socket.state() == QAbstractSocket::ConnectedState) {
            LxSE::RegisterMsg msg;
            msg.name = "cam-" + QByteArray::number(i);
            msg.user = "device";
            msg.password = m_secret;
            socket.write(LxSE::EncodeRegister(msg));
            QVERIFY(socket.waitForReadyRead(5000));
        }
        LxSE::FrameReader reader;
        reader.Append(socket.readAll());
        uint8_t command = 0;
        QByteArray body;
        int32_t result = -1;
        // Every socket must yield exactly one register reply frame, whether accepted or busy.
        QCOMPARE(int(reader.Next(&command, &body)), int(LxSE::FrameReader::Frame));
        QCOMPARE(int(command), int(LxSE::CmdRegisterReply));
        QVERIFY(LxSE::DecodeRegisterReply(body, &result));
        if (result == LxSE::ResultOk)
            ++accepted;
        else if (result == LxSE::ResultBusy)
            ++busy;
        else
            QFAIL(qPrintable(QStringLiteral("result %1").arg(result)));
    }
    if (perAddress >= kDevices) {
        QCOMPARE(accepted, kDevices);
    } else {
        QCOMPARE(accepted, perAddress);
        QCOMPARE(busy, kDevices - perAddress);
    }
    std::vector<LxSEDeviceRecord> devices;
    QCOMPARE(LxSGetDeviceTable(handle, &devices), 0);
    // Only accepted connections appear in the device table.
    QCOMPARE(int(devices.size()), accepted);
}

void TestLxSEventEngine::refusedCredentials_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("wrong secret") << QByteArray("device") << QByteArray("guess");
    // A null password stands for the real secret, so this row is refused for the unknown account
    // name alone.
    QTest::newRow("unknown account") << QByteArray("nobody") << QByteArray();
    QTest::newRow("empty secret") << QByteArray("device") << QByteArray("");
}

void TestLxSEventEngine::refusedCredentials()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    const LxSEHandle handle = Start();
    QVERIFY(handle);
    DeviceClient client;
    QVERIFY(client.Connect(QStringLiteral("127.0.0.1"), m_port));
    LxSE::RegisterMsg msg;
    msg.name = "intruder";
    msg.user = user;
    msg.password = password.isNull() ? m_secret : password;
    QCOMPARE(client.Register(msg), int(LxSE::ResultNotAuthorised));
    // After a refusal the server closes the connection and makes no record.
    QVERIFY(client.WaitClosed(5000));
    std::vector<LxSEDeviceRecord> devices;
    LxSGetDeviceTable(handle, &devices);
    QVERIFY(devices.empty());
}

void TestLxSEventEngine::securityImport()
{
    const QString folder = QString::fromStdString(LxSESecurityFolder());
    const QString stored = QDir(folder).filePath(QStringLiteral("security.xml"));
    const QByteArray before = [&] {
        QFile f(stored);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The stored copy from initTestCase's import must exist and must not be readable by group or
    // others.
    QVERIFY(!before.isEmpty());
    QCOMPARE(QFile(stored).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());

    const QString bad = m_dir.filePath(QStringLiteral("bad.xml"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><NeltaSecurity "
            "version=\"1\">&e;</NeltaSecurity>");
    f.close();
    // An external entity file, a missing file and a null path each fail, and the stored bytes stay
    // the same.
    QVERIFY(LxSEImportSecurityFile(bad.toUtf8().constData()) != 0);
    QVERIFY(LxSEImportSecurityFile(m_dir.filePath(QStringLiteral("missing.xml")).toUtf8().constData()) != 0);
    QVERIFY(LxSEImportSecurityFile(nullptr) != 0);
    QFile check(stored);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), before);

    // The old secret still opens the door after a refused file; a new file replaces it.
    QVERIFY(Start());
    DeviceClient client;
    QCOMPARE(RegisterDevice(client, "cam"), 0);
    client.Close();
    const QString next = m_dir.filePath(QStringLiteral("next.xml"));
    QByteArray nextSecret;
    QVERIFY(WriteDemoSecurityFile(next, QStringLiteral("device"), &nextSecret));
    QCOMPARE(LxSEImportSecurityFile(next.toUtf8().constData()), 0);
    // After the new import the old secret is refused, even for a name that has just registered.
    QCOMPARE(RegisterDevice(client, "cam"), int(LxSE::ResultNotAuthorised));
    QCOMPARE(RegisterDevice(client, "cam", 0, LxSE::RoleDevice, nextSecret), 0);
    // Tests that run later register with the new secret.
    m_secret = nextSecret;
}

void TestLxSEventEngine::eventsStoredAndCapped()
{
    // Ten devices, 50 rows kept, pictures kept seven days.
    const LxSEHandle handle = Start(10, 50, 7);
    QVERIFY(handle);
    DeviceClient client;
    QCOMPARE(RegisterDevice(client, "cam"), 0);
    int ok = 0;
    QVERIFY(SendAndAck(client, 120, 2000, &ok));
    QCOMPARE(ok, 120);
    const QString db = m_dir.filePath(QStringLiteral("dbs/TamsuEvents.db"));
    // 120 events with a cap of 50 leave ids 120 - 50 + 1 = 71 through 120.
    QCOMPARE(EventDbScalar(db, "SELECT COUNT(*) FROM events"), qint64(50));
    QCOMPARE(EventDbScalar(db, "SELECT MIN(id) FROM events"), qint64(71));
    QCOMPARE(EventDbScalar(db, "SELECT MAX(id) FROM events"), qint64(120));
    QCOMPARE(EventDbScalar(db, "SELECT COUNT(*) FROM events WHERE picture IS NOT NULL AND device = 'cam'"), qint64(50));
    // Pictures of removed rows go with them, right after the acknowledgements; a stranger's file stays.
    QDir pic(m_dir.filePath(QStringLiteral("pic")));
    const QStringList days = pic.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(days.size(), 1);
    // One picture file per kept row; QTRY is used because pruned pictures may be removed after the
    // acknowledgements arrive.
    QTRY_COMPARE(QDir(pic.filePath(days[0])).entryList(QDir::Files).size(), 50);
    QFile stranger(pic.filePath(days[0] + QStringLiteral("/1.jpg")));
    QVERIFY(stranger.open(QIODevice::WriteOnly));
    stranger.write("not ours");
    stranger.close();
    // A file the engine did not write must survive pruning: ten more events add ten pictures and
    // remove ten, so 51 files remain.
    QCOMPARE(QDir(pic.filePath(days[0])).entryList(QDir::Files).size(), 51);
    QVERIFY(SendAndAck(client, 10, 2000, &ok));
    QTRY_COMPARE(QDir(pic.filePath(days[0])).entryList(QDir::Files).size(), 51);
    QVERIFY(stranger.exists());

    // The cap holds across a restart with a lower limit.
    LxSEStop(m_port);
    QVERIFY(Start(10, 20, 7));
    QTRY_COMPARE(EventDbScalar(db, "SELECT COUNT(*) FROM events"), qint64(20));
    // Restarted with a cap of 20 after 130 events, only ids 111 through 130 remain.
    QCOMPARE(EventDbScalar(db, "SELECT MAX(id) FROM events"), qint64(130));
}

void TestLxSEventEngine::busyDeviceIsNeverSilentlyDropped()
{
    // Every event gets an answer, stored or not; nothing is lost without the device knowing.
    QVERIFY(Start(10, 100000, 1));
    DeviceClient client;
    QCOMPARE(RegisterDevice(client, "burst"), 0);
    int ok = 0;
    // 400 events with 60000-byte pictures; each must be acknowledged, and the rows stored must
    // equal the acknowledgements with result 0.
    QVERIFY(SendAndAck(client, 400, 60000, &ok));
    const QString db = m_dir.filePath(QStringLiteral("dbs/TamsuEvents.db"));
    QCOMPARE(EventDbScalar(db, "SELECT COUNT(*) FROM events"), qint64(ok));
}

void TestLxSEventEngine::pictureRetention()
{
    // With retention 0 the events are stored without pictures.
    QVERIFY(Start(10, 1000, 0));
    DeviceClient client;
    QCOMPARE(RegisterDevice(client, "cam"), 0);
    int ok = 0;
    QVERIFY(SendAndAck(client, 3, 1000, &ok));
    const QString db = m_dir.filePath(QStringLiteral("dbs/TamsuEvents.db"));
    QCOMPARE(EventDbScalar(db, "SELECT COUNT(*) FROM events WHERE picture IS NULL"), qint64(3));
    LxSEStop(m_port);

    // An old row's picture goes at the next start; a recent one stays.
    QVERIFY(Start(10, 1000, 2));
    QCOMPARE(RegisterDevice(client, "cam"), 0);
    QVERIFY(SendAndAck(client, 2, 1000, &ok));
    LxSEStop(m_port);
    sqlite3* handle = nullptr;
    QCOMPARE(sqlite3_open(db.toUtf8().constData(), &handle), SQLITE_OK);
    // received is moved back three days for row 4, past the two-day retention; row 5 keeps its
    // time.
    QCOMPARE(sqlite3_exec(handle, "UPDATE events SET received = received - 3*86400000 WHERE id = 4", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, "SELECT picture FROM events WHERE id IN (4, 5) ORDER BY id", -1, &stmt, nullptr);
    QStringList paths;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        paths << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    QCOMPARE(paths.size(), 2);
    QVERIFY(QFile::exists(paths[0]) && QFile::exists(paths[1]));
    QVERIFY(Start(10, 1000, 2));
    QTRY_VERIFY(!QFile::exists(paths[0]));
    QVERIFY(QFile::exists(paths[1]));
    // The old picture file is removed but its row stays, so five rows remain.
    QCOMPARE(EventDbScalar(db, "SELECT COUNT(*) FROM events"), qint64(5));
}

void TestLxSEventEngine::callbackCodesAndDetach()
{
    const LxSEHandle handle = Start();
    QVERIFY(handle);
    Recorder recorder;
    QCOMPARE(LxSAttachEventServer(handle, &recorder, &ILxCallback::OnSignal), 0);
    // Attaching the same object and function a second time is refused.
    QVERIFY(LxSAttachEventServer(handle, &recorder, &ILxCallback::OnSignal) != 0);
    DeviceClient device, server, viewer;
    QCOMPARE(RegisterDevice(device, "cam"), 0);
    QTRY_COMPARE(recorder.tableChanges.load(), 1);
    QCOMPARE(RegisterDevice(server, "record-1", 50, LxSE::RoleServer), 0);
    QCOMPARE(RegisterDevice(viewer, "desk", 0, LxSE::RoleClient), 0);
    QTRY_COMPARE(recorder.Texts().size(), 2);
    // The server and client registrations arrive as codes 2 and 3, each text holding the name and
    // the peer address.
    QCOMPARE(recorder.Texts(), (QStringList{"2:record-1 127.0.0.1", "3:desk 127.0.0.1"}));
    // Servers and clients are not devices.
    std::vector<LxSEDeviceRecord> devices;
    LxSGetDeviceTable(handle, &devices);
    QCOMPARE(devices.size(), size_t(1));
    device.Close();
    QTRY_COMPARE(recorder.tableChanges.load(), 2);

    // After detaching, later registrations and disconnects no longer reach the recorder.
    QCOMPARE(LxSDetachEventServer(handle, &recorder, &ILxCallback::OnSignal), 0);
    QCOMPARE(RegisterDevice(device, "cam"), 0);
    device.Close();
    QTest::qWait(200);
    QCOMPARE(recorder.tableChanges.load(), 2);

    // Stop silences the callback before the connections close.
    QCOMPARE(LxSAttachEventServer(handle, &recorder, &ILxCallback::OnSignal), 0);
    QCOMPARE(RegisterDevice(device, "cam"), 0);
    QTRY_COMPARE(recorder.tableChanges.load(), 3);
    LxSEStop(m_port);
    // Read right after LxSEStop: closing the device's connection during the stop produces no table
    // change callback.
    QCOMPARE(recorder.tableChanges.load(), 3);
}

void TestLxSEventEngine::malformedFrameClosesConnection()
{
    QVERIFY(Start());
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(raw.waitForConnected(5000));
    raw.write(QByteArray("\xff\xff\xff\xff garbage", 12));
    // The server answers an unreadable frame by closing the connection.
    QTRY_COMPARE(raw.state(), QAbstractSocket::UnconnectedState);

    // An event before registering is answered and the connection closed.
    DeviceClient client;
    QVERIFY(client.Connect(QStringLiteral("127.0.0.1"), m_port));
    LxSE::EventMsg event;
    event.seq = 9;
    client.Send(event);
    std::vector<std::pair<quint32, qint32>> acks;
    QElapsedTimer clock;
    clock.start();
    while (acks.empty() && clock.elapsed() < 5000)
        client.Poll(200, &acks);
    QCOMPARE(acks.size(), size_t(1));
    // The unregistered event is answered with ResultNotRegistered before the connection closes.
    QCOMPARE(acks[0].second, qint32(LxSE::ResultNotRegistered));
    QVERIFY(client.WaitClosed(5000));
}

void TestLxSEventEngine::registrationDeadlineIsNotExtended()
{
    LxSELimits limits;
    // Connections must register within 400 ms.
    limits.registerTimeoutMs = 400;
    LxSESetLimits(limits);
    QVERIFY(Start());
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QTcpSocket> slow = Stalled(QStringLiteral("127.0.0.1"), m_port);
    QVERIFY(slow);
    // Silent ones too, spread over every listener.
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 8; ++i)
        silent.push_back(Stalled(QStringLiteral("127.0.0.1"), m_port));
    // One more byte every 50 ms: the connection still goes at the deadline.
    // A deadline that each byte pushed back would keep it open for as long as the bytes come.
    while (!Closed(*slow) && clock.elapsed() < 60000) {
        slow->write("x", 1);
        slow->waitForBytesWritten(100);
        QTest::qWait(50);
    }
    QVERIFY(Closed(*slow));
    // The 350 ms lower bound allows for timer slack against the 400 ms deadline and shows the
    // close was not immediate.
    QVERIFY2(clock.elapsed() >= 350, qPrintable(QString::number(clock.elapsed())));
    for (const auto& s : silent)
        QTRY_VERIFY_WITH_TIMEOUT(Closed(*s), 30000);

    // A device that registers in time stays past the deadline.
    DeviceClient device;
    QCOMPARE(RegisterDevice(device, "cam"), 0);
    // Waits well past the 400 ms deadline; the ping and its answer then show the registered device
    // was kept.
    QTest::qWait(600);
    QVERIFY(device.Ping(7));
    std::vector<std::pair<quint32, qint32>> acks;
    QVERIFY(device.Poll(1000, &acks));
    QVERIFY(device.IsConnected());
}

// A frame longer than any registration closes at once, long before the deadline.
void TestLxSEventEngine::oversizedRegistrationClosesAtOnce()
{
    LxSELimits limits;
    // The deadline is ten minutes, so a close within the wait can only come from the frame's size.
    limits.registerTimeoutMs = 600000;
    LxSESetLimits(limits);
    QVERIFY(Start());
    QTcpSocket big;
    big.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(big.waitForConnected(5000));
    big.write(QByteArray("\0\x40\0\0\x01", 5) + QByteArray(1000, 'x'));
    QTRY_VERIFY_WITH_TIMEOUT(Closed(big), 60000);
}

void TestLxSEventEngine::pendingConnectionCaps_data()
{
    QTest::addColumn<int>("perAddress");
    QTest::addColumn<int>("total");
    // Each row sets one cap to 3 and the other far above; eight stalled connections leave 8 - 3 =
    // 5 closed either way.
    QTest::newRow("per address") << 3 << 100;
    QTest::newRow("total") << 100 << 3;
}

void TestLxSEventEngine::pendingConnectionCaps()
{
    QFETCH(int, perAddress);
    QFETCH(int, total);
    LxSELimits limits;
    limits.maxPendingPerAddress = perAddress;
    limits.maxPendingTotal = total;
    // Far past any wait here: a device held behind the stalled connections would not get in at all.
    limits.registerTimeoutMs = 600000;
    LxSESetLimits(limits);
    QVERIFY(Start());
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 8; ++i) {
        stalled.push_back(Stalled(QStringLiteral("127.0.0.1"), m_port));
        QVERIFY(stalled.back());
    }
    // Past the cap the oldest go (the listeners may take them in another order than they connected).
    const auto closedCount = [&stalled] {
        return int(std::count_if(stalled.begin(), stalled.end(), [](const auto& s) { return Closed(*s); }));
    };
    QTRY_COMPARE_WITH_TIMEOUT(closedCount(), 5, 30000);
    QTest::qWait(100);
    QCOMPARE(closedCount(), 5);

    // A real device still gets in while stalled connections keep coming.
    DeviceClient device;
    // The pending places are full of stalled connections here, yet the device must still register.
    QCOMPARE(RegisterDevice(device, "cam"), 0);
    for (int i = 0; i < 8; ++i)
        stalled.push_back(Stalled(QStringLiteral("127.0.0.1"), m_port));
    QTest::qWait(200);
    // Eight more stalled connections come after it; the device still answers a ping and stays
    // connected.
    QVERIFY(device.Ping(1));
    std::vector<std::pair<quint32, qint32>> acks;
    QVERIFY(device.Poll(1000, &acks));
    QVERIFY(device.IsConnected());
}

void TestLxSEventEngine::peerRegistrationLimit()
{
    LxSELimits limits;
    // Servers and clients share a limit of two.
    limits.maxPeers = 2;
    LxSESetLimits(limits);
    QVERIFY(Start());
    DeviceClient server, viewer, extra;
    QCOMPARE(RegisterDevice(server, "record-1", 50, LxSE::RoleServer), 0);
    QCOMPARE(RegisterDevice(viewer, "desk", 0, LxSE::RoleClient), 0);
    // The third peer is refused with ResultDeviceLimit, the code a full device table also returns.
    QCOMPARE(RegisterDevice(extra, "desk-2", 0, LxSE::RoleClient), int(LxSE::ResultDeviceLimit));
    QVERIFY(extra.WaitClosed(5000));
    // Devices have their own limit.
    DeviceClient device;
    QCOMPARE(RegisterDevice(device, "cam"), 0);
    // A place comes free when a peer leaves.
    viewer.Close();
    int result = -1;
    // Retries up to 50 times, 50 ms apart (about 2.5 s), while the server notices that the viewer
    // left.
    for (int i = 0; i < 50 && result != 0; ++i) {
        result = RegisterDevice(extra, "desk-2", 0, LxSE::RoleClient);
        if (result != 0)
            QTest::qWait(50);
    }
    QCOMPARE(result, 0);
}

void TestLxSEventEngine::failedRegistrationsThrottled()
{
    LxSELimits limits;
    // Two failures are free; the third starts a 3 s wait that can grow to 6 s, and failures more
    // than 4 s apart are forgotten.
    limits.throttle.freeFailures = 2;
    limits.throttle.firstDelayMs = 3000;
    limits.throttle.maxDelayMs = 6000;
    limits.throttle.forgetMs = 4000;
    // Every refusal here is looked for in the log; summarising is tested on its own.
    limits.throttle.logFirstRefusals = 1000;
    LxSESetLimits(limits);
    QVERIFY(Start());
    QTemporaryDir logDir;
    const QString logFile = logDir.filePath(QStringLiteral("engine.log"));
    NeltaDBG_SetLogFile(logFile.toUtf8().constData());
    DeviceClient client;
    const QByteArray wrong = "wrong-guess-123";
    QElapsedTimer sinceThird;
    for (int i = 0; i < 3; ++i) {
        // Restarted on each pass, so after the loop it times from the third failure.
        sinceThird.start();
        QCOMPARE(RegisterDevice(client, "cam", 0, LxSE::RoleDevice, wrong), int(LxSE::ResultNotAuthorised));
    }
    // Third failure: even the right secret is refused unchecked for a while, but only from that address. Only
    // a try answered within the wait, by the test's clock, is sure to fall into it.
    const int right = RegisterDevice(client, "cam");
    const bool withinWait = sinceThird.elapsed() < limits.throttle.firstDelayMs;
    if (withinWait)
        QCOMPARE(right, int(LxSE::ResultNotAuthorised));
    // Run only when the IPv6 loopback can be bound: a right secret from ::1 succeeds during the
    // wait, so the wait applies only to 127.0.0.1.
    if (QTcpServer().listen(QHostAddress::LocalHostIPv6, 0)) {
        DeviceClient elsewhere;
        QVERIFY(elsewhere.Connect(QStringLiteral("::1"), m_port));
        LxSE::RegisterMsg msg;
        msg.name = "lobby";
        msg.user = "device";
        msg.password = m_secret;
        QCOMPARE(elsewhere.Register(msg), 0);
    }
    QTest::qWait(limits.throttle.firstDelayMs + 50);
    // Once the wait is over, the right secret is accepted again.
    QCOMPARE(RegisterDevice(client, "cam"), 0);
    client.Close();

    // Failures spread out further than the quiet time are forgotten.
    QCOMPARE(RegisterDevice(client, "cam", 0, LxSE::RoleDevice, wrong), int(LxSE::ResultNotAuthorised));
    QCOMPARE(RegisterDevice(client, "cam", 0, LxSE::RoleDevice, wrong), int(LxSE::ResultNotAuthorised));
    // Two failures, then a pause past forgetMs: the next failure counts as a first one, so no wait
    // follows and the right secret passes at once.
    QTest::qWait(limits.throttle.forgetMs + 100);
    QCOMPARE(RegisterDevice(client, "cam", 0, LxSE::RoleDevice, wrong), int(LxSE::ResultNotAuthorised));
    QCOMPARE(RegisterDevice(client, "cam"), 0);

    NeltaDBG_SetLogFile(nullptr);
    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("account \"device\") from 127.0.0.1: not authorised"));
    QVERIFY(text.contains("waiting") || !withinWait);
    // The log names the account and address but holds neither the guessed password nor the real
    // secret.
    QVERIFY(!text.contains(wrong));
    QVERIFY(!text.contains(m_secret));
}

// A device guessing secrets fills the log with its first refusals only, then with counts.
void TestLxSEventEngine::refusalsSummarisedInLog()
{
    LxSELimits limits;
    // Failures are never throttled here, so each of the 30 guesses gets a plain refusal; only the
    // first three per period are logged one by one.
    limits.throttle.freeFailures = 1000;
    limits.throttle.logFirstRefusals = 3;
    limits.throttle.logPeriodMs = 3000;
    LxSESetLimits(limits);
    QVERIFY(Start());
    QTemporaryDir logDir;
    const QString logFile = logDir.filePath(QStringLiteral("engine.log"));
    NeltaDBG_SetLogFile(logFile.toUtf8().constData());
    constexpr int kGuesses = 30;
    for (int guesses = 0; guesses < kGuesses; ++guesses) {
        DeviceClient client;
        QCOMPARE(RegisterDevice(client, "cam", 0, LxSE::RoleDevice, "guess-" + QByteArray::number(guesses)),
                 int(LxSE::ResultNotAuthorised));
    }
    // Every refusal is a line of its own or counted in a summary, which the listener's sweep writes once the
    // period is over.
    QByteArray text;
    int single = 0;
    int counted = 0;
    // Sums the counts of summary lines and counts every other line; the check passes once some
    // summary exists and lines plus counts reach 30.
    const auto read = [&] {
        QFile log(logFile);
        text = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        single = counted = 0;
        const QRegularExpression summary(QStringLiteral("(\\d+) more refusals from 127\\.0\\.0\\.1 in the last"));
        for (const QString& line : QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = summary.match(line);
            if (m.hasMatch())
                counted += m.captured(1).toInt();
            else
                ++single;
        }
        return counted > 0 && single + counted >= kGuesses;
    };
    QTRY_VERIFY_WITH_TIMEOUT(read(), 30000);
    NeltaDBG_SetLogFile(nullptr);
    // A pause longer than the period starts the first lines again; the guesses here follow each other at once.
    QVERIFY2(single >= 3 && single < kGuesses / 2, text.constData());
    QVERIFY(text.contains("account \"device\") from 127.0.0.1: not authorised"));
}

void TestLxSEventEngine::bufferBoundPausesReading()
{
    // Two devices sending large pictures at once through a bound smaller than both: every event still
    // gets its answer.
    LxSELimits limits;
    // 512 KiB in total; one 400 KiB picture takes most of it, and two at once go past it.
    limits.maxBufferedBytes = 512 * 1024;
    LxSESetLimits(limits);
    QVERIFY(Start(10, 1000, 1));
    DeviceClient a, b;
    QCOMPARE(RegisterDevice(a, "a"), 0);
    QCOMPARE(RegisterDevice(b, "b"), 0);
    // Device a sends four events without reading any answer, while b pushes its own four through
    // SendAndAck at the same time.
    for (quint32 i = 1; i <= 4; ++i) {
        LxSE::EventMsg event;
        event.seq = i;
        event.picture = QByteArray(400 * 1024, 'p');
        QVERIFY(a.Send(event));
    }
    int ok = 0;
    QVERIFY(SendAndAck(b, 4, 400 * 1024, &ok));
    std::vector<std::pair<quint32, qint32>> acks;
    QElapsedTimer clock;
    clock.start();
    // Then a collects its four answers, and each Poll must succeed.
    while (acks.size() < 4 && clock.elapsed() < 10000)
        QVERIFY(a.Poll(500, &acks));
    QCOMPARE(acks.size(), size_t(4));
}

QTEST_GUILESS_MAIN(TestLxSEventEngine)
#include "tst_lxsevent_engine.moc"
