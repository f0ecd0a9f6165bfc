#pragma once

#include <QPushButton>

// A push button whose text always fits: the button asks for the room its whole text needs, and
// when a layout or a fixed width gives it less the text is shortened with "..." and shown whole
// as tool tip.
class AutoPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit AutoPushButton(QWidget* parent = nullptr);
    explicit AutoPushButton(const QString& text, QWidget* parent = nullptr);
    ~AutoPushButton() override;

    void setText(const QString& text);
    QString text() const;
    // The text now drawn (shortened or whole).
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Refit();

    QString m_fullText;
};
