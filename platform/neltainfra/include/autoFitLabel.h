#pragma once

#include <QLabel>

// A label that shortens its text with "..." to its width (where SetElidedMode says) and then
// shows the whole text as tool tip.
class autoFitLabel : public QLabel
{
    Q_OBJECT
public:
    explicit autoFitLabel(QWidget* parent = nullptr);
    ~autoFitLabel() override;

    void setText(const QString& text);
    QString text() const;
    QString ShownText() const;
    void SetElidedMode(Qt::TextElideMode mode);
    Qt::TextElideMode ElidedMode() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refit();

    QString m_fullText;
    Qt::TextElideMode m_mode = Qt::ElideRight;
};
