#pragma once

#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <functional>
#include <thread>

// Looks off the GUI thread for the local files of a list that are gone (one stat each) and hands their URLs to
// a function run on the receiver's thread. A check still running is waited for before the next starts and before
// this object goes, so the thread never outlives its receiver.
class MissingFiles
{
public:
    using Done = std::function<void(const QStringList& goneUrls)>;

    MissingFiles(QObject* receiver, Done done);
    ~MissingFiles();
    MissingFiles(const MissingFiles&) = delete;
    MissingFiles& operator=(const MissingFiles&) = delete;

    // Pairs of URL and local path.
    void Start(QVector<QPair<QString, QString>> files);
    void Wait();

private:
    QObject* m_receiver;
    Done m_done;
    std::thread m_thread;
};
