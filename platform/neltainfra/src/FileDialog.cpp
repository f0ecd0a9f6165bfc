/*
 * Routes the open, save and directory pickers through a test queue before showing the real
 * QFileDialog. While answers are queued, each call takes the oldest one and records its caption
 * and filter instead of opening a window. Tests push answers first and read the two history lists
 * afterwards. A mutex guards all three lists, which live in one function-local static.
 */
#include "FileDialog.h"

#include <QFileDialog>
#include <QMutex>
#include <QQueue>

namespace INFRA
{

namespace
{

// history and filters gain one entry per answered call, so the same index in each refers to the
// same call.
struct FileDialogSeam {
    QMutex lock;
    QQueue<QString> answers;
    QStringList history;
    QStringList filters;
};

FileDialogSeam& FileDialogAnswers()
{
    static FileDialogSeam seam;
    return seam;
}

// Returns false with no side effect when the queue is empty. Real dialogs are not recorded.
bool TakeTestAnswer(const QString& caption, const QString& filter, QString* answer)
{
    QMutexLocker locker(&FileDialogAnswers().lock);
    if (FileDialogAnswers().answers.isEmpty())
        return false;
    *answer = FileDialogAnswers().answers.dequeue();
    FileDialogAnswers().history.append(caption);
    FileDialogAnswers().filters.append(filter);
    return true;
}

} // namespace

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString answer;
    if (TakeTestAnswer(caption, filter, &answer))
        return answer;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString answer;
    if (TakeTestAnswer(caption, filter, &answer))
        return answer;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    QString answer;
    // An empty filter is recorded so the filter list stays aligned with the caption list.
    if (TakeTestAnswer(caption, QString(), &answer))
        return answer;
    return QFileDialog::getExistingDirectory(parent, caption, dir, QFileDialog::ShowDirsOnly);
}

// Answers are returned as pushed; an empty string looks to the caller like a cancelled dialog.
void FileDialog::PushTestAnswer(const QString& answer)
{
    QMutexLocker locker(&FileDialogAnswers().lock);
    FileDialogAnswers().answers.enqueue(answer);
}

// Resets the queue and both histories together.
void FileDialog::ClearTestAnswers()
{
    QMutexLocker locker(&FileDialogAnswers().lock);
    FileDialogAnswers().answers.clear();
    FileDialogAnswers().history.clear();
    FileDialogAnswers().filters.clear();
}

QStringList FileDialog::TestHistory()
{
    QMutexLocker locker(&FileDialogAnswers().lock);
    return FileDialogAnswers().history;
}

QStringList FileDialog::TestFilterHistory()
{
    QMutexLocker locker(&FileDialogAnswers().lock);
    return FileDialogAnswers().filters;
}

} // namespace INFRA
