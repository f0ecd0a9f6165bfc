#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One event waiting for the database.
struct SEventRecord {
    uint64_t connection = 0;
    uint32_t seq = 0;
    int32_t code = 0;
    int64_t time = 0;
    int64_t received = 0;
    int32_t deviceType = 0;
    QByteArray device;
    QByteArray address;
    QByteArray text;
    QByteArray picture;
};

struct SEventAck {
    uint64_t connection;
    uint32_t seq;
    int32_t result;
};

// Writes events into SQLite on its own thread, in batches, and keeps the table to the row limit
// (oldest first) and the pictures to their retention days. It only deletes picture files whose
// full path it recorded when it wrote them.
class SEventStore
{
public:
    using AckSink = std::function<void(std::vector<SEventAck>&&)>;

    SEventStore(const QString& pathDbs, const QString& pathPic, uint32_t maxRows, uint16_t maxPicDays);
    ~SEventStore();

    // Creates the folders and opens the database; 0 or a negative code.
    int Open();
    void Start(AckSink sink);
    // False when the queue is full; the caller answers the device with "busy".
    bool Push(SEventRecord&& record);
    // Stores what is queued, then stops the thread. No ack is delivered after it returns.
    void Stop();

    QString DatabasePath() const;

    static constexpr const char* DatabaseName = "TamsuEvents.db";
    static constexpr size_t MaxQueuedBytes = 256u * 1024u * 1024u;
    static constexpr int PictureSweepMs = 10 * 60 * 1000;
    static constexpr size_t PictureWriters = 4;

private:
    void Run();
    // Rows of the batch and the removal of the oldest rows beyond the cap, in one transaction; doomed gets
    // the pictures of the removed rows, to be deleted once the transaction is committed.
    void WriteBatch(std::vector<SEventRecord>& batch, std::vector<SEventAck>* acks, std::vector<QString>* doomed);
    QString WritePicture(int64_t id, const SEventRecord& record);
    bool DayFolderReady(const QString& day);
    // Within the open transaction; false when the rows could not be removed.
    bool TrimRows(int64_t rowCount, std::vector<QString>* doomed, int64_t* removed);
    static void RemoveFiles(const std::vector<QString>& paths);
    void SweepPictures();
    bool Exec(const char* sql);

    QString m_pathDbs;
    QString m_pathPic;
    uint32_t m_maxRows;
    uint16_t m_maxPicDays;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    int64_t m_nextId = 1;
    int64_t m_rowCount = 0;
    QString m_dayFolder;
    std::mutex m_dayLock;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<SEventRecord> m_queue;
    size_t m_queuedBytes = 0;
    bool m_stopping = false;
    AckSink m_sink;
    std::thread m_thread;
};
