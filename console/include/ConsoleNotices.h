#pragma once

#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// Notices that need the operator (recording stopped on a disk, and when it resumed): a line each in the console's
// window, starting with the time it happened, kept until the operator marks it read. The balloon or on-screen notice
// told at the same time closes by itself; an operator who was away still finds the line. Hidden while empty.
class ConsoleNotices : public QWidget
{
    Q_OBJECT
public:
    // Makes a line's text in the language of the moment: a line follows a language switch.
    using Text = std::function<QString()>;

    explicit ConsoleNotices(QWidget* parent = nullptr);

    // A new line at the bottom; a failure is drawn as one. The oldest lines beyond kLimit go.
    void Add(Text text, bool failure, const QDateTime& when = QDateTime::currentDateTime());
    // A line whose text no language changes.
    void Add(const QString& text, bool failure, const QDateTime& when = QDateTime::currentDateTime());
    // The lines not read yet, oldest first, as shown.
    QStringList Lines() const;

    static constexpr int kLimit = 20;
    static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";

private:
    QVBoxLayout* m_lines;
};
