#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class SingleApp;

// One NeltaPlayer per user owns the play lists. The owner holds the program's lock and listens on a local socket
// in the user's runtime folder (mode 0700; the socket's name carries the user id). A later start hands the names
// of its command line to the owner and ends. A socket left by an owner that crashed is taken over by the next
// owner: the lock went with the crashed process, so nobody answers there.
class PlayerInstance : public QObject
{
    Q_OBJECT
public:
    // How long a later start waits for the owner's answer before it starts on its own.
    static constexpr int kAnswerMs = 2000;
    // What one start may hand over, and how many starts may be handing over at once.
    static constexpr int kMaxMessageBytes = 1 << 20;
    static constexpr int kMaxOpenPeers = 8;

    explicit PlayerInstance(QObject* parent = nullptr);
    ~PlayerInstance() override;

    // False when another player held the lock when this one started.
    bool IsOwner() const;
    // Hands absolute paths to the owner; true once the owner took them, false when it did not answer in answerMs.
    bool HandOver(const QStringList& paths, int answerMs = kAnswerMs);
    // Takes over the socket and hands what later starts send to take, on this thread; false (logged) when it
    // cannot listen.
    bool Listen(std::function<void(const QStringList& paths)> take);
    QString SocketPath() const { return m_socketPath; }
    // The user's own runtime folder (the user's, mode 0700), empty when there is none.
    static QString RuntimeFolder();

private:
    void OnNewConnection();
    void ReadPeer(QLocalSocket* peer);

    std::unique_ptr<SingleApp> m_lock;
    QString m_socketPath;
    QLocalServer* m_server = nullptr;
    std::function<void(const QStringList&)> m_take;
    int m_openPeers = 0;
};
