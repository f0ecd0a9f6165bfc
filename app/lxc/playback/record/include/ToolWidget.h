// Built into DalixServer and tested, but nothing uses it yet.
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

// A row of tool buttons from left to right, free space on their right.
class ToolWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ToolWidget(QWidget* parent = nullptr);
    ~ToolWidget() override;

    QToolButton* AddButton(QSize size, QString toolTip, QString name);
    QToolButton* AddButton();
    QList<QObject*> GetButtons() const { return m_buttons; }

private:
    QList<QObject*> m_buttons;
    QHBoxLayout* m_layout = nullptr;
};
