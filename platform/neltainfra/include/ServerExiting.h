#pragma once

#include <QWidget>

class QLabel;

namespace INFRA
{

// The notice shown while a service shuts down: a title, a text and a turning busy mark.
// It stays on top until it is deleted or the process ends.
class ServerExiting : public QWidget
{
    Q_OBJECT
public:
    ServerExiting(const QString& title, const QString& text, QWidget* parent = nullptr);
    ~ServerExiting() override;

    QString Title() const;
    QString Text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    int m_timer = 0;
    int m_angle = 0;
};

} // namespace INFRA
