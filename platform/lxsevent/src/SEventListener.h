#pragma once

#include "LxSEProtocol.h"
#include "SEventStore.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

#include <cstdint>
#include <future>
#include <vector>

class QSocketNotifier;
class QTimer;
class SEventServer;

// Hands accepted descriptors over as they are, so connections are read without an extra buffer.
class SEventTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;
signals:
    void Accepted(qintptr descriptor);

protected:
    void incomingConnection(qintptr descriptor) override { emit Accepted(descriptor); }
};

// Lives on the server's thread: accepts connections, reads frames, answers them.
class SEventListener : public QObject
{
    Q_OBJECT
public:
    SEventListener(SEventServer* server, unsigned index);
    ~SEventListener() override;

    // Listens on port and fulfils the promise behind Listening() with the result.
    Q_INVOKABLE void Listen(quint16 port);
    // Taken before the thread starts, so the result reaches the caller through the promise alone.
    std::future<bool> Listening() { return m_listening.get_future(); }
    Q_INVOKABLE void Shutdown();
    Q_INVOKABLE void DeliverAcks();
    // A connection accepted by another listener of the same server, handed over to this one.
    Q_INVOKABLE void Adopt(qlonglong descriptor);
    Q_INVOKABLE void DropConnection(qulonglong id);
    Q_INVOKABLE void DropUnregistered(qulonglong id);

    // From the store's thread.
    void AddAcks(std::vector<SEventAck>&& acks);

private:
    struct Connection {
        uint64_t id = 0;
        int fd = -1;
        QSocketNotifier* readable = nullptr;
        QSocketNotifier* writable = nullptr;
        QByteArray outbox;
        bool closing = false;
        LxSE::FrameReader reader;
        bool registered = false;
        uint8_t role = 0;
        int32_t type = 0;
        QByteArray name;
        QByteArray user;
        QByteArray address;
        qint64 accepted = 0;
        qint64 lastActivity = 0;
        int64_t held = 0;
        bool paused = false;
    };

    void OnAccepted(qintptr descriptor);
    void OnReadable(uint64_t id);
    void OnWritable(uint64_t id);
    // Queues bytes for the peer; false when the connection is gone.
    bool Send(Connection& c, const QByteArray& bytes);
    // Sends what is queued, then closes.
    void Finish(uint64_t id, const char* reason);
    // "closing" or "dropped" the connection, and why, in the log.
    void LogClosing(const Connection& c, const char* function, const char* what, const char* reason);
    void StartSweep();
    void OnSweep();
    bool HandleFrame(Connection& c, uint8_t command, const QByteArray& body);
    bool HandleRegister(Connection& c, const QByteArray& body);
    bool HandleEvent(Connection& c, const QByteArray& body);
    // reason (null for a close the peer asked for) goes to the debug log with the address and account.
    void Drop(uint64_t id, const char* reason);
    void Refuse(Connection& c, const LxSE::RegisterMsg& msg, int32_t result, const char* reason);
    // Keeps the server's count of buffered bytes in step with the connection's reader.
    void Account(Connection& c);
    void ResumePaused();

    SEventServer* m_server;
    std::promise<bool> m_listening;
    SEventTcpServer* m_tcp = nullptr;
    QTimer* m_sweep = nullptr;
    QHash<uint64_t, Connection*> m_connections;
    unsigned m_index;
    int m_paused = 0;

    std::mutex m_ackLock;
    std::vector<SEventAck> m_acks;
    bool m_ackPosted = false;
};
