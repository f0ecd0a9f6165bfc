#pragma once

#include <QPoint>
#include <QVBoxLayout>
#include <QWidget>

// Stands for the player's main window: the panel raises these two signals on it and draws into `play`.
class PanelHost : public QWidget
{
    Q_OBJECT
public:
    PanelHost()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        play = new QWidget(this);
        layout->addWidget(play);
        resize(1280, 720);
    }
    QWidget* play;
signals:
    void onViewSel(int idv);
    void onRightViewSel(int idv, QPoint pos);
};
