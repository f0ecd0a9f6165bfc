#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace INFRA
{

// File and folder choosers. Tests queue answers with PushTestAnswer: while answers are queued no
// dialog is shown and each call takes the next one (an empty text stands for a cancelled chooser).
class FileDialog
{
public:
    static QString getOpenFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                                   const QString& dir = QString(), const QString& filter = QString());
    static QString getSaveFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                                   const QString& dir = QString(), const QString& filter = QString());
    static QString getExistingDirectory(QWidget* parent = nullptr, const QString& caption = QString(),
                                        const QString& dir = QString());

    static void PushTestAnswer(const QString& answer);
    static void ClearTestAnswers();
    // Captions of the choosers asked for while answers were queued, oldest first.
    static QStringList TestHistory();
    // Their name filters, in the same order (empty for a folder chooser).
    static QStringList TestFilterHistory();
};

} // namespace INFRA
