#include "MissingFiles.h"

#include <QFileInfo>

MissingFiles::MissingFiles(QObject* receiver, Done done) : m_receiver(receiver), m_done(std::move(done)) {}

MissingFiles::~MissingFiles()
{
    Wait();
}

void MissingFiles::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void MissingFiles::Start(QVector<QPair<QString, QString>> files)
{
    Wait();
    // The thread has its own copies; it touches the receiver only to post the answer to the receiver's thread.
    m_thread = std::thread([receiver = m_receiver, done = m_done, files = std::move(files)] {
        QStringList gone;
        for (const auto& file : files)
            if (!QFileInfo::exists(file.second))
                gone << file.first;
        QMetaObject::invokeMethod(
            receiver, [done, gone] { done(gone); }, Qt::QueuedConnection);
    });
}
