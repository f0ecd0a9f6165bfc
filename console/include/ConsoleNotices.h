#pragma once

#include <QDateTime>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

// Notices that need the operator (recording stopped on a disk, and when it resumed): a line each in the console's
// window, starting with the time it happened, kept until the operator marks it read. The balloon or on-screen notice
// told at the same time closes by itself; an operator who was away still finds the line. Hidden while empty.
class ConsoleNotices : public QWidget
{
    Q_OBJECT
public:
    explicit ConsoleNotices(QWidget* parent = nullptr);

    // A new line at the bottom; a failure is drawn as one. The oldest lines beyond kLimit go.
    void Add(const QString& text, bool failure, const QDateTime& when = QDateTime::currentDateTime());
    // The lines not read yet, oldest first, as shown.
    QStringList Lines() const;

    static constexpr int kLimit = 20;
    static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QVBoxLayout* m_lines;
};
