#pragma once

#include <QString>

class AutoPushButton;
class ClickLineEdit;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QWidget;

// The settings dialog's widgets: the page list, the stack of the seven page widgets and the buttons.
class SysConfigForm
{
public:
    void setupUi(QWidget* dialog);
    void retranslateUi(QWidget* dialog);
    // The page widget of a list row; null for a row without one.
    QWidget* PageWidget(int row) const;

    QListWidget* listWidget = nullptr;
    QStackedWidget* stackWidgetSysConfig = nullptr;
    AutoPushButton* btnDefault = nullptr;
    AutoPushButton* btnSave = nullptr;

    QWidget* CommonOption = nullptr;
    QFormLayout* commonLayout = nullptr;
    QLabel* lLogExistTime = nullptr;
    QComboBox* keeplogtime = nullptr;
    QLabel* lAutoStart = nullptr;
    QCheckBox* restorelast = nullptr;
    QLabel* lReLastRun = nullptr;
    QCheckBox* runstartup = nullptr;
    QLabel* lFullScreen = nullptr;
    QWidget* widget = nullptr;
    QCheckBox* openfullscreen = nullptr;
    QComboBox* cbxpreview = nullptr;

    QWidget* FileSaveOption = nullptr;
    QLabel* lVideoPath = nullptr;
    ClickLineEdit* videopath = nullptr;
    QPushButton* videopathPb = nullptr;
    QLabel* lVideoNameingRule = nullptr;
    QComboBox* videoreg = nullptr;
    QLabel* lPicPath = nullptr;
    ClickLineEdit* imgpath = nullptr;
    QPushButton* imgpathPb = nullptr;
    QLabel* lPicNamingRule = nullptr;
    QComboBox* imgreg = nullptr;

    QWidget* PreviewOption = nullptr;
    QFormLayout* previewLayout = nullptr;
    QLabel* lFileCodeMode = nullptr;
    QComboBox* mergerate = nullptr;
    QLabel* lVideoSearchMode = nullptr;
    QComboBox* wheresearch = nullptr;
    QLabel* lEventPlaybackTime = nullptr;
    QComboBox* priorplay = nullptr;
    QLabel* lPriorityPlayback = nullptr;
    QCheckBox* dalixpriority = nullptr;
    QLabel* lWindowPreview = nullptr;
    QCheckBox* offpreview = nullptr;
    QLabel* lIntelligentVideoPlayback = nullptr;
    QCheckBox* smartrecord = nullptr;
    QLabel* lblrecordfmt = nullptr;
    QComboBox* cbRecordFmt = nullptr;

    QWidget* VideoOption = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbxrecfmt = nullptr;
    QLabel* lCaptureFormat = nullptr;
    QComboBox* picfmt = nullptr;
    QLabel* lDisplayScale = nullptr;
    QComboBox* videoratio = nullptr;
    QLabel* lPlaybackPerformance = nullptr;
    QComboBox* quality = nullptr;
    QSpinBox* framerate = nullptr;
    QLabel* lFramerate = nullptr;
    QLabel* lIntelligentRuleDisplay = nullptr;
    QCheckBox* smartreg = nullptr;
    QLabel* lHardDecode = nullptr;
    QCheckBox* harddecoder = nullptr;

    QWidget* AlarmOption = nullptr;
    AutoPushButton* addAudio = nullptr;
    QTableView* tvAlarmOption = nullptr;

    QWidget* ToolbarOption = nullptr;
    QLabel* lWindowToolbar = nullptr;
    QCheckBox* showonstartup = nullptr;
    QLabel* lPreviewToobar = nullptr;
    QCheckBox* PPause = nullptr;
    QCheckBox* PLocate = nullptr;
    QCheckBox* PSnapshot = nullptr;
    QCheckBox* PVideo = nullptr;
    QCheckBox* PTalk = nullptr;
    QCheckBox* PMagnify = nullptr;
    QCheckBox* PLoop = nullptr;
    QCheckBox* PSettings = nullptr;
    QCheckBox* PRecord = nullptr;
    QLabel* infoPreviewToobar = nullptr;
    QLabel* lPlaybackToobar = nullptr;
    QCheckBox* TSnapshot = nullptr;
    QCheckBox* TVideo = nullptr;
    QCheckBox* TMagnify = nullptr;
    QCheckBox* TPlayback = nullptr;
    QCheckBox* TDownload = nullptr;
    QCheckBox* TTag = nullptr;
    QCheckBox* TRecord = nullptr;
    QLabel* infoPlaybackToobar = nullptr;

    QWidget* EmailOption = nullptr;
    QLabel* lSMTP = nullptr;
    QLineEdit* smtpAddr = nullptr;
    QLabel* lEncryptionType = nullptr;
    QRadioButton* noEncrypt = nullptr;
    QRadioButton* ssl = nullptr;
    QRadioButton* smartTLS = nullptr;
    QLabel* lPort = nullptr;
    QSpinBox* port = nullptr;
    QLabel* lUserName = nullptr;
    QLineEdit* user = nullptr;
    QLabel* lSenderMessage = nullptr;
    QLineEdit* sender = nullptr;
    QLabel* lPassword = nullptr;
    QLineEdit* password = nullptr;
    QLabel* lTheme = nullptr;
    QLineEdit* subject = nullptr;
    QLabel* lSender1 = nullptr;
    QLineEdit* receiver1 = nullptr;
    QLabel* leSender2_2 = nullptr;
    QLineEdit* receiver2 = nullptr;
    QLabel* leSender3_2 = nullptr;
    QLineEdit* receiver3 = nullptr;
    AutoPushButton* btnSendTestEmail = nullptr;
};
