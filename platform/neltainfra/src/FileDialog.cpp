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
};

TestSeam& Seam()
{
    static TestSeam seam;
    return seam;
}

bool TakeTestAnswer(const QString& caption, QString* answer)
{
    QMutexLocker locker(&Seam().lock);
    if (Seam().answers.isEmpty())
        return false;
    *answer = Seam().answers.dequeue();
    Seam().history.append(caption);
    return true;
}

} // namespace

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString answer;
    if (TakeTestAnswer(caption, &answer))
        return answer;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString answer;
    if (TakeTestAnswer(caption, &answer))
        return answer;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    QString answer;
    if (TakeTestAnswer(caption, &answer))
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
}

QStringList FileDialog::TestHistory()
{
    QMutexLocker locker(&Seam().lock);
    return Seam().history;
}

} // namespace INFRA
