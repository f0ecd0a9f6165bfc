/*
 * Persists event records in SQLite, with their pictures as files, on a thread of its own, and
 * hands each record's result back through a sink. The call order is Open, which makes the folders
 * and schema and reads the next id and row count; Start, which launches Run; Push, from other
 * threads, which queues records under m_lock within a byte cap; and Stop, which lets Run drain the
 * queue and exit. Run takes batches and passes them to WriteBatch, which writes pictures on
 * several threads, then inserts rows and trims the oldest in a single transaction before the acks
 * go to the sink. Pictures older than maxPicDays are swept on a timer.
 */
#include "SEventStore.h"

#include "LxSEProtocol.h"
#include "NeltaCore.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace
{
constexpr size_t MaxBatch = 4096;
constexpr int64_t DayMs = 24LL * 3600 * 1000;

// The suffix comes from the picture's leading bytes; anything unrecognised is saved as "bin".
const char* PictureSuffix(const QByteArray& picture)
{
    if (picture.startsWith("\xFF\xD8"))
        return "jpg";
    if (picture.startsWith("\x89PNG"))
        return "png";
    return "bin";
}
} // namespace

SEventStore::SEventStore(const QString& pathDbs, const QString& pathPic, uint32_t maxRows, uint16_t maxPicDays)
    : m_pathDbs(pathDbs), m_pathPic(pathPic), m_maxRows(maxRows), m_maxPicDays(maxPicDays)
{
}

SEventStore::~SEventStore()
{
    // The thread is joined first, because Run uses the statement and the connection closed below.
    Stop();
    if (m_insert)
        sqlite3_finalize(m_insert);
    if (m_db)
        sqlite3_close(m_db);
}

QString SEventStore::DatabasePath() const
{
    return QDir(m_pathDbs).filePath(QLatin1String(DatabaseName));
}

bool SEventStore::Exec(const char* sql)
{
    char* error = nullptr;
    // error may come back null, so "?" stands in for it; the message is freed either way.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    NELTA_LOG(NELTA_DBG_ERROR, "%s", error ? error : "?");
    sqlite3_free(error);
    return false;
}

int SEventStore::Open()
{
    // -2 means a folder could not be created, and -3 (below) that the database could not be opened
    // or prepared.
    if (!QDir().mkpath(m_pathDbs) || !QDir().mkpath(m_pathPic)) {
        NELTA_LOG(NELTA_DBG_ERROR, "cannot create the folders %s, %s", qUtf8Printable(m_pathDbs),
                  qUtf8Printable(m_pathPic));
        return -2;
    }
    const QByteArray path = DatabasePath().toUtf8();
    // The connection gets no SQLite mutex of its own; after Open, only the store's thread uses it.
    if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 may set a handle even when it fails; the destructor closes it.
        NELTA_LOG(NELTA_DBG_ERROR, "cannot open %s: %s", path.constData(), m_db ? sqlite3_errmsg(m_db) : "?");
        return -3;
    }
    // A locked database is retried for up to 5 seconds before a statement fails.
    sqlite3_busy_timeout(m_db, 5000);
    // A device is told its event is stored only after the commit, so the commit must survive a power
    // cut too; with whole batches per commit that costs one sync per batch.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
        !Exec("CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, "
              "received INTEGER NOT NULL, device TEXT NOT NULL, address TEXT, type INTEGER, code INTEGER, "
              "text TEXT, picture TEXT)") ||
        !Exec("CREATE INDEX IF NOT EXISTS events_picture ON events(received) WHERE picture IS NOT NULL"))
        return -3;
    // Ids are bound explicitly rather than left to SQLite, so a picture named after its id can be
    // written before its row exists.
    if (sqlite3_prepare_v2(m_db,
                           "INSERT INTO events(id, time, received, device, address, type, code, text, picture) "
                           "VALUES(?,?,?,?,?,?,?,?,?)",
                           -1, &m_insert, nullptr) != SQLITE_OK)
        return -3;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT COALESCE(MAX(id), 0), COUNT(*) FROM events", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        // An empty table gives MAX 0, so ids start at 1. If the query fails, the member defaults
        // stay.
        m_nextId = sqlite3_column_int64(stmt, 0) + 1;
        m_rowCount = sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    return 0;
}

void SEventStore::Start(AckSink sink)
{
    // The sink is set before the thread starts, because Run reads it.
    m_sink = std::move(sink);
    m_thread = std::thread(&SEventStore::Run, this);
}

bool SEventStore::Push(SEventRecord&& record)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The same estimate is subtracted in Run. Example: a 10240-byte picture with 100 bytes of
        // text counts as 10468.
        const size_t bytes = size_t(record.picture.size() + record.text.size()) + 128;
        if (m_stopping || m_queuedBytes + bytes > MaxQueuedBytes)
            return false;
        m_queuedBytes += bytes;
        m_queue.push_back(std::move(record));
    }
    // The notify comes after the lock is released, so Run does not wake only to block on it.
    m_wake.notify_one();
    return true;
}

void SEventStore::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_one();
    // A second call finds the thread already joined and only sets the flag again.
    if (m_thread.joinable())
        m_thread.join();
}

void SEventStore::Run()
{
    SweepPictures();
    // A table already over the cap when opened is trimmed once, before any new batch.
    if (m_rowCount > int64_t(m_maxRows) && Exec("BEGIN")) {
        std::vector<QString> doomed;
        int64_t removed = 0;
        if (TrimRows(m_rowCount, &doomed, &removed) && Exec("COMMIT")) {
            m_rowCount -= removed;
            RemoveFiles(doomed);
        } else {
            Exec("ROLLBACK");
        }
    }
    auto nextSweep = std::chrono::steady_clock::now() + std::chrono::milliseconds(PictureSweepMs);
    std::vector<SEventRecord> batch;
    std::vector<SEventAck> acks;
    for (;;) {
        bool stopping;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            // Wakes on a stop, on a queued record, or at the next sweep time.
            m_wake.wait_until(guard, nextSweep, [this] { return m_stopping || !m_queue.empty(); });
            stopping = m_stopping;
            // At most MaxBatch records per pass; each one leaves the byte count with the same
            // estimate Push added.
            while (!m_queue.empty() && batch.size() < MaxBatch) {
                SEventRecord& r = m_queue.front();
                m_queuedBytes -= size_t(r.picture.size() + r.text.size()) + 128;
                batch.push_back(std::move(r));
                m_queue.pop_front();
            }
        }
        // The batch is written outside the lock, so Push keeps queueing during disk work.
        if (!batch.empty()) {
            acks.clear();
            std::vector<QString> doomed;
            WriteBatch(batch, &acks, &doomed);
            batch.clear();
            if (m_sink && !acks.empty())
                m_sink(std::move(acks));
            acks = {};
            // The rows are gone already; their pictures need not hold back the acknowledgements.
            RemoveFiles(doomed);
            // Loops straight back, without sweeping or stopping, so every record queued before
            // Stop is still written and acknowledged before Run exits.
            continue;
        }
        // The sweep runs only on a pass that wrote no batch.
        if (std::chrono::steady_clock::now() >= nextSweep) {
            SweepPictures();
            nextSweep = std::chrono::steady_clock::now() + std::chrono::milliseconds(PictureSweepMs);
        }
        if (stopping)
            break;
    }
}

bool SEventStore::DayFolderReady(const QString& day)
{
    // Several writer threads share the cached folder name, hence the lock.
    std::lock_guard<std::mutex> guard(m_dayLock);
    // The folder made for the same day last time skips mkpath.
    if (day == m_dayFolder)
        return true;
    if (!QDir(m_pathPic).mkpath(day))
        return false;
    m_dayFolder = day;
    return true;
}

QString SEventStore::WritePicture(int64_t id, const SEventRecord& record)
{
    // The folder is the local date of the received time.
    const QString day = QDateTime::fromMSecsSinceEpoch(record.received).toString(QStringLiteral("yyyyMMdd"));
    if (!DayFolderReady(day))
        return QString();
    const QString base = m_pathPic + QLatin1Char('/') + day + QLatin1Char('/') + QString::number(id);
    const QString suffix = QLatin1String(PictureSuffix(record.picture));
    // NewOnly: a file already there is never ours to overwrite (nor, later, to delete).
    for (int n = 0; n < 8; ++n) {
        const QString path = n == 0 ? base + QLatin1Char('.') + suffix
                                    : base + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') + suffix;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The name is taken by an existing file, so the next one is tried: id.ext, then
            // id_1.ext to id_7.ext.
            if (file.exists())
                continue;
            std::lock_guard<std::mutex> guard(m_dayLock);
            // Any other open failure clears the cache, so the next picture creates the folder
            // again.
            m_dayFolder.clear();
            break;
        }
        if (file.write(record.picture) == record.picture.size() && file.flush())
            return path;
        // A partial file is removed; the row is then stored without a picture.
        file.remove();
        break;
    }
    NELTA_LOG(NELTA_DBG_ERROR, "cannot write the picture of event %lld", static_cast<long long>(id));
    return QString();
}

void SEventStore::WriteBatch(std::vector<SEventRecord>& batch, std::vector<SEventAck>* acks,
                             std::vector<QString>* doomed)
{
    const bool keepPictures = m_maxPicDays > 0;
    std::vector<QString> written;
    // BEGIN failed, so nothing is written and every record is acknowledged as failed.
    if (!Exec("BEGIN")) {
        for (const SEventRecord& r : batch)
            acks->push_back({r.connection, r.seq, LxSE::ResultStoreFailed});
        return;
    }
    int64_t inserted = 0;
    std::vector<SEventAck> pending;
    pending.reserve(batch.size());
    // Pictures are written by a few threads at once; rows then go in one by one, in order.
    std::vector<QString> pictures(batch.size());
    if (keepPictures) {
        // About one writer per 16 records, up to PictureWriters. Example: 40 records give 3
        // writers if PictureWriters allows; 10 records give 1, so no extra thread is started.
        const size_t workers = std::min<size_t>(PictureWriters, (batch.size() + 15) / 16);
        auto writeSome = [&](size_t first) {
            // Each thread takes every workers-th index, so each pictures[i] slot is written by one
            // thread only.
            for (size_t i = first; i < batch.size(); i += std::max<size_t>(workers, 1)) {
                if (!batch[i].picture.isEmpty())
                    pictures[i] = WritePicture(m_nextId + int64_t(i), batch[i]);
            }
        };
        std::vector<std::thread> threads;
        for (size_t w = 1; w < workers; ++w)
            threads.emplace_back(writeSome, w);
        writeSome(0);
        for (std::thread& t : threads)
            t.join();
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        const SEventRecord& r = batch[i];
        const int64_t id = m_nextId + int64_t(i);
        const QString& picture = pictures[i];
        if (!picture.isEmpty())
            written.push_back(picture);
        const QByteArray pictureUtf8 = picture.toUtf8();
        sqlite3_reset(m_insert);
        sqlite3_bind_int64(m_insert, 1, id);
        // A record with time 0 stores its received time instead.
        sqlite3_bind_int64(m_insert, 2, r.time ? r.time : r.received);
        sqlite3_bind_int64(m_insert, 3, r.received);
        sqlite3_bind_text(m_insert, 4, r.device.constData(), r.device.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 5, r.address.constData(), r.address.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(m_insert, 6, r.deviceType);
        sqlite3_bind_int(m_insert, 7, r.code);
        sqlite3_bind_text(m_insert, 8, r.text.constData(), r.text.size(), SQLITE_TRANSIENT);
        if (picture.isEmpty())
            sqlite3_bind_null(m_insert, 9);
        else
            sqlite3_bind_text(m_insert, 9, pictureUtf8.constData(), pictureUtf8.size(), SQLITE_TRANSIENT);
        const bool ok = sqlite3_step(m_insert) == SQLITE_DONE;
        if (ok) {
            ++inserted;
        } else if (!picture.isEmpty()) {
            // A failed row's picture is removed at once; it is the last entry in written.
            QFile::remove(picture);
            written.pop_back();
        }
        pending.push_back({r.connection, r.seq, ok ? LxSE::ResultOk : LxSE::ResultStoreFailed});
    }
    // Ids of failed rows are skipped, never reused, so a picture name always belongs to one event.
    m_nextId += int64_t(batch.size());
    // The oldest rows go in the same transaction, so the table never holds more than the cap and one
    // commit (one sync) serves the whole batch. A failed trim keeps the batch; the next one trims again.
    int64_t removed = 0;
    if (!TrimRows(m_rowCount + inserted, doomed, &removed))
        doomed->clear();
    if (!Exec("COMMIT")) {
        // Nothing is kept: the trim is rolled back too, all pictures written for the batch are
        // removed, and every ack becomes a failure.
        doomed->clear();
        Exec("ROLLBACK");
        for (const QString& path : written)
            QFile::remove(path);
        for (SEventAck& a : pending)
            a.result = LxSE::ResultStoreFailed;
        acks->insert(acks->end(), pending.begin(), pending.end());
        return;
    }
    // Example: a table at the 1000-row cap with 5 rows inserted and 5 trimmed stays at 1000.
    m_rowCount += inserted - removed;
    acks->insert(acks->end(), pending.begin(), pending.end());
}

bool SEventStore::TrimRows(int64_t rowCount, std::vector<QString>* doomed, int64_t* removed)
{
    *removed = 0;
    // Nothing to trim at or under the cap.
    if (rowCount <= int64_t(m_maxRows))
        return true;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT id, picture FROM events ORDER BY id LIMIT ?", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    // Example: with a cap of 1000 and a count of 1003, the 3 lowest ids are selected and every id
    // up to the third is deleted.
    sqlite3_bind_int64(stmt, 1, rowCount - int64_t(m_maxRows));
    int64_t lastId = 0;
    std::vector<QString> pictures;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        lastId = sqlite3_column_int64(stmt, 0);
        if (sqlite3_column_type(stmt, 1) == SQLITE_TEXT)
            pictures.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
    }
    sqlite3_finalize(stmt);
    // lastId stays 0 only when no row was selected, since ids start at 1.
    if (lastId == 0)
        return true;
    if (sqlite3_prepare_v2(m_db, "DELETE FROM events WHERE id <= ?", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(stmt, 1, lastId);
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    *removed = sqlite3_changes(m_db);
    sqlite3_finalize(stmt);
    if (!ok) {
        *removed = 0;
        return false;
    }
    // Pictures are listed only once the delete succeeded; the caller removes the files after its
    // commit.
    doomed->insert(doomed->end(), pictures.begin(), pictures.end());
    return true;
}

void SEventStore::RemoveFiles(const std::vector<QString>& paths)
{
    for (const QString& path : paths)
        QFile::remove(path);
}

void SEventStore::SweepPictures()
{
    if (!m_db)
        return;
    // With maxPicDays 0 the cutoff is now, so every stored picture is cleared, matching
    // WriteBatch, which then writes none.
    const int64_t cutoff = QDateTime::currentMSecsSinceEpoch() - int64_t(m_maxPicDays) * DayMs;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT id, picture FROM events WHERE picture IS NOT NULL AND received < ?", -1, &stmt,
                           nullptr) != SQLITE_OK)
        return;
    sqlite3_bind_int64(stmt, 1, cutoff);
    std::vector<std::pair<int64_t, QString>> old;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        old.emplace_back(sqlite3_column_int64(stmt, 0),
                         QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
    sqlite3_finalize(stmt);
    if (old.empty())
        return;
    if (sqlite3_prepare_v2(m_db, "UPDATE events SET picture = NULL WHERE id = ?", -1, &stmt, nullptr) != SQLITE_OK)
        return;
    // One transaction clears all the old picture columns together.
    Exec("BEGIN");
    for (const auto& entry : old) {
        sqlite3_reset(stmt);
        sqlite3_bind_int64(stmt, 1, entry.first);
        sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (!Exec("COMMIT")) {
        Exec("ROLLBACK");
        return;
    }
    // Files go only after the commit, so a rolled-back update never leaves a row pointing to a
    // missing file.
    for (const auto& entry : old)
        QFile::remove(entry.second);
}
