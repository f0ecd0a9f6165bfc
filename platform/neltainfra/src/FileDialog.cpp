#include "FileDialog.h"

#include <QFileDialog>
#include <QMutex>
#include <QQueue>

namespace INFRA
{

namespace
{

struct TestSeam {
    QMutex lock;
    QQueue<QString> answers;
    QStringList history;
    QStringList filters;
};

TestSeam& Seam()
{
    static TestSeam seam;
    return seam;
}

bool TakeTestAnswer(const QString& caption, const QString& filter, QString* answer)
{
    QMutexLocker locker(&Seam().lock);
    if (Seam().answers.isEmpty())
        return false;
    *answer = Seam().answers.dequeue();
    Seam().history.append(caption);
    Seam().filters.append(filter);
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
    if (TakeTestAnswer(caption, QString(), &answer))
        return answer;
    return QFileDialog::getExistingDirectory(parent, caption, dir, QFileDialog::ShowDirsOnly);
}

void FileDialog::PushTestAnswer(const QString& answer)
{
    QMutexLocker locker(&Seam().lock);
    Seam().answers.enqueue(answer);
}

void FileDialog::ClearTestAnswers()
{
    QMutexLocker locker(&Seam().lock);
    Seam().answers.clear();
    Seam().history.clear();
    Seam().filters.clear();
}

QStringList FileDialog::TestHistory()
{
    QMutexLocker locker(&Seam().lock);
    return Seam().history;
}

QStringList FileDialog::TestFilterHistory()
{
    QMutexLocker locker(&Seam().lock);
    return Seam().filters;
}

} // namespace INFRA
