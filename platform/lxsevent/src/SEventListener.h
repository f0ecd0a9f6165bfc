#pragma once

#include "LxSEProtocol.h"
#include "SEventStore.h"

#include <QHash>
#include <QObject>

#include <cstdint>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;
class SEventServer;

// Lives on the server's thread: accepts connections, reads frames, answers them.
class SEventListener : public QObject
{
    Q_OBJECT
public:
    explicit SEventListener(SEventServer* server);
    ~SEventListener() override;

    Q_INVOKABLE bool Listen(quint16 port);
    Q_INVOKABLE void Shutdown();
    Q_INVOKABLE void DeliverAcks();

    // From the store's thread.
    void AddAcks(std::vector<SEventAck>&& acks);

private:
    struct Connection {
        uint64_t id = 0;
        QTcpSocket* socket = nullptr;
        LxSE::FrameReader reader;
        bool registered = false;
        uint8_t role = 0;
        int32_t type = 0;
        QByteArray name;
        QByteArray address;
        qint64 lastActivity = 0;
    };

    void OnNewConnection();
    void OnReadyRead(uint64_t id);
    void OnDisconnected(uint64_t id);
    void OnSweep();
    bool HandleFrame(Connection& c, uint8_t command, const QByteArray& body);
    bool HandleRegister(Connection& c, const QByteArray& body);
    bool HandleEvent(Connection& c, const QByteArray& body);
    void Drop(uint64_t id);

    SEventServer* m_server;
    QTcpServer* m_tcp = nullptr;
    QTimer* m_sweep = nullptr;
    QHash<uint64_t, Connection*> m_connections;
    uint64_t m_nextId = 1;

    std::mutex m_ackLock;
    std::vector<SEventAck> m_acks;
    bool m_ackPosted = false;
};
