#pragma once

#include <QtWidgets>

class PlayListWidget;

// The player's main form, built in code: object names are what the window's by-name slots and the
// style sheet address.
class Ui_MainWindow
{
public:
    QWidget* centralWidget;
    QVBoxLayout* verticalLayout_3;
    QWidget* widgetTittle;
    QHBoxLayout* horizontalLayout_4;
    QHBoxLayout* horizontalLayout;
    QLabel* labelLogo;
    QLabel* labelAppName;
    QPushButton* btnBasicMenu;
    QPushButton* btnStick;
    QPushButton* btnMin;
    QPushButton* btnMax;
    QPushButton* btnClose;
    QWidget* widgetMain;
    QHBoxLayout* horizontalLayout_15;
    QWidget* widgetList;
    QVBoxLayout* verticalLayout_2;
    QWidget* widgetPlayListTittle;
    QHBoxLayout* horizontalLayout_3;
    QLabel* labelListName;
    QHBoxLayout* horizontalLayout_2;
    QPushButton* btnAddFiles;
    PlayListWidget* m_playfileList;
    QWidget* widgetSearch;
    QVBoxLayout* verticalLayout_4;
    QLabel* labelSearchName;
    QHBoxLayout* horizontalLayout_16;
    QLineEdit* lineEditSearchParam;
    QPushButton* btnSearch;
    QWidget* widgetListOperate;
    QHBoxLayout* horizontalLayout_5;
    QPushButton* btnClearList;
    QPushButton* btnListMode;
    QPushButton* btnFilter;
    QWidget* widgetPlay;
    QVBoxLayout* verticalLayout;
    QWidget* widgetPlayWindow;
    QHBoxLayout* horizontalLayout_9;
    QWidget* widgetPlayInfo;
    QHBoxLayout* horizontalLayout_7;
    QLabel* labelFileInfo;
    QWidget* widgetProgress;
    QHBoxLayout* horizontalLayout_6;
    QLabel* labelProgressS;
    QSlider* sliderProgress;
    QLabel* labelProgressE;
    QWidget* widgetControl;
    QHBoxLayout* horizontalLayout_13;
    QHBoxLayout* horizontalLayout_11;
    QPushButton* btnHide;
    QHBoxLayout* horizontalLayout_12;
    QPushButton* btnSlower;
    QPushButton* btnPlayorPause;
    QPushButton* btnStop;
    QPushButton* btnFrame;
    QPushButton* btnFaster;
    QHBoxLayout* horizontalLayout_8;
    QPushButton* btnCut;
    QPushButton* btnSnap;
    QPushButton* btnFullScreen;
    QPushButton* btnSplit;
    QPushButton* btnVoice;
    QSlider* sliderVoice;

    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);
};

namespace Ui
{
class MainWindow : public Ui_MainWindow
{
};
} // namespace Ui
