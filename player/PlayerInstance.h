#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QTimer;
class SingleApp;

// One NeltaPlayer per user owns the play lists. The owner holds the program's lock and listens on a local socket,
// both in a folder of the user's own (the session's runtime folder, else one in the user's cache folder; mode
// 0700; the socket's name carries the user id). A later start hands the names of its command line to the owner and
// ends. A socket left by an owner that crashed is taken over by the next owner: the lock went with the crashed
// process, so nobody answers there.
//
// A hand-over either happens or does not, for both sides: the owner answers "ready" to a start's names, the start
// says "go" only while it still waits, and the owner takes the names only on that "go". A start that gave up has
// closed its end, and the owner drops what it sent.
class PlayerInstance : public QObject
{
    Q_OBJECT
public:
    // How long a later start waits for the owner's "ready" before it starts on its own; also how long the owner
    // keeps a connection that has not handed over.
    static constexpr int kAnswerMs = 2000;
    // What one start may hand over, and how many connections the owner keeps at once: far more than starts that
    // come together. A connection beyond them takes the place of the one that has waited longest without handing
    // its names over, so that silent peers cannot hold a start off (each goes after kAnswerMs anyway).
    static constexpr int kMaxMessageBytes = 1 << 20;
    static constexpr int kMaxOpenPeers = 64;

    explicit PlayerInstance(QObject* parent = nullptr);
    ~PlayerInstance() override;

    // False when another player held the lock when this one started.
    bool IsOwner() const;
    // Hands absolute paths to the owner; true once the owner has them, false when it did not take them (no answer
    // within answerMs, a refusal, or an owner that went away): then this start opens them itself.
    bool HandOver(const QStringList& paths, int answerMs = kAnswerMs);
    // Takes over the socket and hands what later starts send to take, on this thread; false (logged) when it
    // cannot listen.
    bool Listen(std::function<void(const QStringList& paths)> take);
    QString SocketPath() const { return m_socketPath; }
    // The user's own folder for the lock and the socket (the user's, mode 0700), empty when there is none.
    static QString RuntimeFolder();

private:
    struct Peer {
        QTimer* deadline = nullptr;
        QStringList paths;
        bool offered = false;
        quint64 arrival = 0;
    };
    void OnNewConnection();
    void ReadPeer(QLocalSocket* peer);
    void DropPeer(QLocalSocket* peer);
    // Drops the peer that has waited longest without handing over; false when every peer has handed over.
    bool DropLongestSilent();

    std::unique_ptr<SingleApp> m_lock;
    QString m_socketPath;
    QLocalServer* m_server = nullptr;
    std::function<void(const QStringList&)> m_take;
    QHash<QLocalSocket*, Peer> m_peers;
    quint64 m_arrivals = 0;
};
