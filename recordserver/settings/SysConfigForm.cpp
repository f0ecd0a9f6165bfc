#include "SysConfigForm.h"

#include "AutoPushButton.h"
#include "ClickLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <iterator>

namespace
{

// Texts are keys looked up again on every retranslation.
constexpr const char kTextKey[] = "textKey";
constexpr int kItemKeyRole = Qt::UserRole + 1;

const char* const kListKeys[] = {"K2002_Base",       "K2050_FileSave", "K6861_PlaybackConfig", "K6860_VideoSetting",
                                 "K2200_AlarmSound", "K2250_ToolBar",  "K2300_E-MAIL"};

template <class W> W* Make(QWidget* parent, const char* name, const char* key = nullptr)
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    if (key)
        widget->setProperty(kTextKey, QLatin1String(key));
    return widget;
}

QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<const char*> keys, int maxWidth = 400)
{
    auto* combo = Make<QComboBox>(parent, name);
    combo->setEditable(false);
    combo->setMaximumWidth(maxWidth);
    for (const char* key : keys) {
        combo->addItem(QLatin1String(key));
        combo->setItemData(combo->count() - 1, QLatin1String(key), kItemKeyRole);
    }
    return combo;
}

QCheckBox* Switch(QWidget* parent, const char* name, bool on = false)
{
    auto* box = Make<QCheckBox>(parent, name);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon/buttonOff.png"), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(QStringLiteral(":/icon/buttonOn.png"), QSize(), QIcon::Normal, QIcon::On);
    box->setIcon(icon);
    box->setIconSize(QSize(30, 30));
    box->setCheckable(true);
    box->setChecked(on);
    return box;
}

QFormLayout* FormPage(QWidget* page)
{
    auto* layout = new QFormLayout(page);
    layout->setContentsMargins(87, 26, 18, 0);
    layout->setHorizontalSpacing(36);
    layout->setVerticalSpacing(18);
    return layout;
}

QLineEdit* Line(QWidget* parent, const char* name)
{
    return Make<QLineEdit>(parent, name);
}

} // namespace

void SysConfigForm::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("SysConfig"));
    dialog->resize(985, 740);
    QFont font = dialog->font();
    font.setFamily(QString::fromUtf8("萍方-简"));
    dialog->setFont(font);
    auto* outer = new QHBoxLayout(dialog);
    outer->setContentsMargins(9, 0, 0, 0);
    outer->setSpacing(0);

    listWidget = Make<QListWidget>(dialog, "listWidget");
    listWidget->setMinimumSize(150, 340);
    listWidget->setMaximumWidth(220);
    QFont listFont(QString::fromUtf8("微软雅黑"), 9);
    listWidget->setFont(listFont);
    listWidget->setStyleSheet(QStringLiteral("border:none;"));
    listWidget->setMovement(QListView::Free);
    listWidget->setFlow(QListView::TopToBottom);
    listWidget->setSpacing(0);
    for (const char* key : kListKeys) {
        auto* item = new QListWidgetItem(QLatin1String(key), listWidget);
        item->setData(kItemKeyRole, QLatin1String(key));
    }
    outer->addWidget(listWidget, 1);

    auto* column = new QVBoxLayout;
    stackWidgetSysConfig = Make<QStackedWidget>(dialog, "stackWidgetSysConfig");
    column->addWidget(stackWidgetSysConfig);
    auto* horizontalL = new QHBoxLayout;
    horizontalL->setObjectName(QStringLiteral("horizontalL"));
    btnDefault = Make<AutoPushButton>(dialog, "btnDefault", "K2351_DefaultValue");
    btnDefault->setMinimumSize(120, 32);
    btnDefault->setProperty("uitype", QStringLiteral("NagaitveButton"));
    btnSave = Make<AutoPushButton>(dialog, "btnSave", "K2350_Save");
    btnSave->setMinimumSize(120, 32);
    horizontalL->addStretch();
    horizontalL->addWidget(btnDefault);
    horizontalL->addSpacing(60);
    horizontalL->addWidget(btnSave);
    horizontalL->addStretch();
    column->addLayout(horizontalL);
    outer->addLayout(column, 3);

    // Common
    CommonOption = Make<QWidget>(stackWidgetSysConfig, "CommonOption");
    commonLayout = FormPage(CommonOption);
    lLogExistTime = Make<QLabel>(CommonOption, "lLogExistTime", "K2003_LogSaveTime");
    keeplogtime = Combo(CommonOption, "keeplogtime",
                        {"K2004_OneDay", "K2005_OneWeek", "K2006_HalfMonth", "K2007_OneMonth", "K2008_TwoMonth",
                         "K2009_ThreeMonth", "K2010_SixMonth"});
    keeplogtime->setMinimumSize(150, 30);
    lLogExistTime->setBuddy(keeplogtime);
    commonLayout->addRow(lLogExistTime, keeplogtime);
    lAutoStart = Make<QLabel>(CommonOption, "lAutoStart", "K2015_StartWithLastState");
    restorelast = Make<QCheckBox>(CommonOption, "restorelast");
    commonLayout->addRow(lAutoStart, restorelast);
    lReLastRun = Make<QLabel>(CommonOption, "lReLastRun", "K2016_AutoRunWhenBoot");
    runstartup = Make<QCheckBox>(CommonOption, "runstartup");
    commonLayout->addRow(lReLastRun, runstartup);
    lFullScreen = Make<QLabel>(CommonOption, "lFullScreen", "K2017_AutoFullScreen");
    widget = Make<QWidget>(CommonOption, "widget");
    widget->setMinimumHeight(24);
    widget->setMinimumWidth(170);
    openfullscreen = Make<QCheckBox>(widget, "openfullscreen");
    openfullscreen->setGeometry(0, 0, 71, 21);
    openfullscreen->setChecked(true);
    cbxpreview = Combo(widget, "cbxpreview", {});
    cbxpreview->setGeometry(90, 0, 69, 28);
    cbxpreview->setStyleSheet(QStringLiteral("height:24px"));
    commonLayout->addRow(lFullScreen, widget);
    stackWidgetSysConfig->addWidget(CommonOption);

    // File
    FileSaveOption = Make<QWidget>(stackWidgetSysConfig, "FileSaveOption");
    QFormLayout* fileLayout = FormPage(FileSaveOption);
    const auto pathRow = [&](const char* labelName, const char* key, QLabel*& label, const char* editName,
                             ClickLineEdit*& edit, const char* buttonName, QPushButton*& button) {
        label = Make<QLabel>(FileSaveOption, labelName, key);
        edit = Make<ClickLineEdit>(FileSaveOption, editName);
        edit->setMaximumWidth(365);
        button = Make<QPushButton>(FileSaveOption, buttonName);
        button->setMaximumWidth(35);
        button->setProperty("uitype", QStringLiteral("PathButton"));
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(button);
        row->addStretch();
        fileLayout->addRow(label, row);
    };
    pathRow("lVideoPath", "K2051_RecPath", lVideoPath, "videopath", videopath, "videopathPb", videopathPb);
    lVideoNameingRule = Make<QLabel>(FileSaveOption, "lVideoNameingRule", "K2052_RecordRule");
    videoreg = Combo(FileSaveOption, "videoreg", {});
    videoreg->addItem(QStringLiteral("GUID-CHN-STREAM-YYYYMMDD-HHMMSS"));
    fileLayout->addRow(lVideoNameingRule, videoreg);
    pathRow("lPicPath", "K2054_PicPath", lPicPath, "imgpath", imgpath, "imgpathPb", imgpathPb);
    lPicNamingRule = Make<QLabel>(FileSaveOption, "lPicNamingRule", "K2055_PictureRule");
    imgreg = Combo(FileSaveOption, "imgreg", {});
    imgreg->addItem(QStringLiteral("GUID-CHN-STREAM-YYYYMMDD-HHMMSS"));
    fileLayout->addRow(lPicNamingRule, imgreg);
    stackWidgetSysConfig->addWidget(FileSaveOption);

    // Playback
    PreviewOption = Make<QWidget>(stackWidgetSysConfig, "PreviewOption");
    previewLayout = FormPage(PreviewOption);
    lFileCodeMode = Make<QLabel>(PreviewOption, "lFileCodeMode", "K2110_MergeRate");
    mergerate = Combo(PreviewOption, "mergerate", {"K2111_MergeNIL", "K2112_MergeFirst", "K2113_MergeLast"});
    previewLayout->addRow(lFileCodeMode, mergerate);
    lVideoSearchMode = Make<QLabel>(PreviewOption, "lVideoSearchMode", "K2120_VSearchLocation");
    wheresearch = Combo(PreviewOption, "wheresearch", {"K2121_VCLOUD", "K2122_VDalix"});
    previewLayout->addRow(lVideoSearchMode, wheresearch);
    lEventPlaybackTime = Make<QLabel>(PreviewOption, "lEventPlaybackTime", "K2130_PriorPlay");
    priorplay = Combo(PreviewOption, "priorplay",
                      {"K2131_OneSecond", "K2132_FiveSeconds", "K2133_TenSeconds", "K2134_HalfMinute",
                       "K2135_OneMinite", "K2136_NintySeconds", "K2137_HalfHour", "K2138_OneHour"});
    previewLayout->addRow(lEventPlaybackTime, priorplay);
    lPriorityPlayback = Make<QLabel>(PreviewOption, "lPriorityPlayback", "K2140_DalixPriority");
    dalixpriority = Switch(PreviewOption, "dalixpriority");
    previewLayout->addRow(lPriorityPlayback, dalixpriority);
    lWindowPreview = Make<QLabel>(PreviewOption, "lWindowPreview", "K2141_OffPreview");
    offpreview = Switch(PreviewOption, "offpreview", true);
    previewLayout->addRow(lWindowPreview, offpreview);
    lIntelligentVideoPlayback = Make<QLabel>(PreviewOption, "lIntelligentVideoPlayback", "K2142_SmartRecord");
    smartrecord = Switch(PreviewOption, "smartrecord");
    previewLayout->addRow(lIntelligentVideoPlayback, smartrecord);
    lblrecordfmt = Make<QLabel>(PreviewOption, "lblrecordfmt", "K2053_RecordPacketType");
    cbRecordFmt = Combo(PreviewOption, "cbRecordFmt", {});
    previewLayout->addRow(lblrecordfmt, cbRecordFmt);
    stackWidgetSysConfig->addWidget(PreviewOption);

    // Video
    VideoOption = Make<QWidget>(stackWidgetSysConfig, "VideoOption");
    QFormLayout* videoLayout = FormPage(VideoOption);
    label = Make<QLabel>(VideoOption, "label", "K2053_RecordPacketType");
    cbxrecfmt = Combo(VideoOption, "cbxrecfmt", {});
    videoLayout->addRow(label, cbxrecfmt);
    lCaptureFormat = Make<QLabel>(VideoOption, "lCaptureFormat", "K2101_CapturePicFormat");
    picfmt = Combo(VideoOption, "picfmt", {"K2102_JPEG", "K2104_BMP"});
    videoLayout->addRow(lCaptureFormat, picfmt);
    lDisplayScale = Make<QLabel>(VideoOption, "lDisplayScale", "K2151_DisplayScale");
    videoratio =
        Combo(VideoOption, "videoratio", {"K6344_Adaptive", "K2152_Scale169", "K2153_Scale43", "K2154_Scale11"});
    videoLayout->addRow(lDisplayScale, videoratio);
    lPlaybackPerformance = Make<QLabel>(VideoOption, "lPlaybackPerformance", "K2160_Quality");
    quality = Combo(VideoOption, "quality", {"K2161_Vsmooth", "K2162_Vclear", "K2163_VHD"}, 300);
    framerate = Make<QSpinBox>(VideoOption, "framerate");
    framerate->setMaximumSize(32, 32);
    framerate->setAlignment(Qt::AlignCenter);
    framerate->setButtonSymbols(QAbstractSpinBox::NoButtons);
    lFramerate = Make<QLabel>(VideoOption, "lFramerate", "K2165_Frame");
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(quality);
    qualityRow->addWidget(framerate);
    qualityRow->addWidget(lFramerate);
    qualityRow->addStretch();
    videoLayout->addRow(lPlaybackPerformance, qualityRow);
    lIntelligentRuleDisplay = Make<QLabel>(VideoOption, "lIntelligentRuleDisplay", "K2172_SmartReg");
    smartreg = Switch(VideoOption, "smartreg", true);
    videoLayout->addRow(lIntelligentRuleDisplay, smartreg);
    lHardDecode = Make<QLabel>(VideoOption, "lHardDecode", "K2171_HardDecoder");
    harddecoder = Switch(VideoOption, "harddecoder");
    videoLayout->addRow(lHardDecode, harddecoder);
    stackWidgetSysConfig->addWidget(VideoOption);

    // Alarm
    AlarmOption = Make<QWidget>(stackWidgetSysConfig, "AlarmOption");
    auto* alarmLayout = new QVBoxLayout(AlarmOption);
    alarmLayout->setContentsMargins(26, 26, 18, 18);
    alarmLayout->setSpacing(18);
    addAudio = Make<AutoPushButton>(AlarmOption, "addAudio", "K2201_Add");
    addAudio->setMinimumSize(120, 32);
    addAudio->setProperty("uitype", QStringLiteral("LiteButton"));
    alarmLayout->addWidget(addAudio, 0, Qt::AlignLeft);
    tvAlarmOption = Make<QTableView>(AlarmOption, "tvAlarmOption");
    alarmLayout->addWidget(tvAlarmOption);
    stackWidgetSysConfig->addWidget(AlarmOption);

    // Toolbar
    ToolbarOption = Make<QWidget>(stackWidgetSysConfig, "ToolbarOption");
    auto* toolbarLayout = new QVBoxLayout(ToolbarOption);
    toolbarLayout->setContentsMargins(87, 26, 16, 0);
    lWindowToolbar = Make<QLabel>(ToolbarOption, "lWindowToolbar", "K2251_ShowToolBar");
    showonstartup = Switch(ToolbarOption, "showonstartup", true);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(lWindowToolbar);
    startRow->addWidget(showonstartup);
    startRow->addStretch();
    toolbarLayout->addLayout(startRow);
    const auto boxRow = [&](std::initializer_list<std::pair<const char*, QCheckBox**>> boxes) {
        auto* row = new QHBoxLayout;
        for (const auto& box : boxes) {
            *box.second = Make<QCheckBox>(ToolbarOption, box.first);
            (*box.second)->setMinimumSize(54, 40);
            row->addWidget(*box.second);
        }
        row->addStretch();
        toolbarLayout->addLayout(row);
    };
    lPreviewToobar = Make<QLabel>(ToolbarOption, "lPreviewToobar", "K2260_PreviewToolBar");
    lPreviewToobar->setMaximumSize(570, 32);
    toolbarLayout->addWidget(lPreviewToobar);
    boxRow({{"PPause", &PPause},
            {"PLocate", &PLocate},
            {"PSnapshot", &PSnapshot},
            {"PVideo", &PVideo},
            {"PTalk", &PTalk},
            {"PMagnify", &PMagnify},
            {"PLoop", &PLoop},
            {"PSettings", &PSettings},
            {"PRecord", &PRecord}});
    infoPreviewToobar = Make<QLabel>(ToolbarOption, "infoPreviewToobar", "K2261_PreviewToolBarInfo");
    infoPreviewToobar->setFixedHeight(32);
    toolbarLayout->addWidget(infoPreviewToobar);
    lPlaybackToobar = Make<QLabel>(ToolbarOption, "lPlaybackToobar", "K2270_PlaybackToolBar");
    lPlaybackToobar->setMaximumSize(570, 32);
    toolbarLayout->addWidget(lPlaybackToobar);
    boxRow({{"TSnapshot", &TSnapshot},
            {"TVideo", &TVideo},
            {"TMagnify", &TMagnify},
            {"TPlayback", &TPlayback},
            {"TDownload", &TDownload},
            {"TTag", &TTag},
            {"TRecord", &TRecord}});
    infoPlaybackToobar = Make<QLabel>(ToolbarOption, "infoPlaybackToobar", "K2271_PlaybackToolBarInfo");
    infoPlaybackToobar->setFixedHeight(32);
    toolbarLayout->addWidget(infoPlaybackToobar);
    toolbarLayout->addStretch();
    stackWidgetSysConfig->addWidget(ToolbarOption);

    // E-mail
    EmailOption = Make<QWidget>(stackWidgetSysConfig, "EmailOption");
    auto* emailLayout = new QFormLayout(EmailOption);
    emailLayout->setContentsMargins(27, 26, 18, 18);
    emailLayout->setHorizontalSpacing(18);
    emailLayout->setVerticalSpacing(18);
    const auto emailRow = [&](const char* labelName, const char* key, QLabel*& label, const char* editName,
                              QLineEdit*& edit) {
        label = Make<QLabel>(EmailOption, labelName, key);
        edit = Line(EmailOption, editName);
        emailLayout->addRow(label, edit);
    };
    emailRow("lSMTP", "K2301_SMTPServer", lSMTP, "smtpAddr", smtpAddr);
    lEncryptionType = Make<QLabel>(EmailOption, "lEncryptionType", "K2302_EncryptiontType");
    noEncrypt = Make<QRadioButton>(EmailOption, "noEncrypt", "K2303_NoEncryption");
    ssl = Make<QRadioButton>(EmailOption, "ssl", "K2304_SSL");
    smartTLS = Make<QRadioButton>(EmailOption, "smartTLS", "K2305_STARTTLS");
    noEncrypt->setChecked(true);
    auto* encryptionRow = new QHBoxLayout;
    encryptionRow->addWidget(noEncrypt);
    encryptionRow->addWidget(ssl);
    encryptionRow->addWidget(smartTLS);
    encryptionRow->addStretch();
    emailLayout->addRow(lEncryptionType, encryptionRow);
    lPort = Make<QLabel>(EmailOption, "lPort", "K2306_PortNum");
    port = Make<QSpinBox>(EmailOption, "port");
    port->setMaximum(65535);
    emailLayout->addRow(lPort, port);
    emailRow("lUserName", "K2309_User", lUserName, "user", user);
    emailRow("lSenderMessage", "K2308_Sender", lSenderMessage, "sender", sender);
    emailRow("lPassword", "K2310_Password", lPassword, "password", password);
    emailRow("lTheme", "K2311_Subject", lTheme, "subject", subject);
    emailRow("lSender1", "K2312_Recipient_One", lSender1, "receiver1", receiver1);
    emailRow("leSender2_2", "K2313_Recipient_Two", leSender2_2, "receiver2", receiver2);
    emailRow("leSender3_2", "K2314_Recipient_Three", leSender3_2, "receiver3", receiver3);
    btnSendTestEmail = Make<AutoPushButton>(EmailOption, "btnSendTestEmail", "K2315_SendTestMail");
    btnSendTestEmail->setMinimumSize(200, 32);
    btnSendTestEmail->setMaximumWidth(400);
    emailLayout->addRow(QString(), btnSendTestEmail);
    stackWidgetSysConfig->addWidget(EmailOption);

    retranslateUi(dialog);
    stackWidgetSysConfig->setCurrentIndex(3);
}

void SysConfigForm::retranslateUi(QWidget* dialog)
{
    dialog->setWindowTitle(QObject::tr("Mwidget"));
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        const QByteArray key = child->property(kTextKey).toString().toLatin1();
        if (!key.isEmpty()) {
            if (auto* label = qobject_cast<QLabel*>(child))
                label->setText(QObject::tr(key.constData()));
            else if (auto* button = qobject_cast<AutoPushButton*>(child))
                button->setText(QObject::tr(key.constData()));
            else if (auto* radio = qobject_cast<QRadioButton*>(child))
                radio->setText(QObject::tr(key.constData()));
        }
        if (auto* combo = qobject_cast<QComboBox*>(child)) {
            for (int i = 0; i < combo->count(); ++i) {
                const QByteArray itemKey = combo->itemData(i, kItemKeyRole).toString().toLatin1();
                if (!itemKey.isEmpty())
                    combo->setItemText(i, QObject::tr(itemKey.constData()));
            }
        }
    }
    for (int i = 0; i < listWidget->count(); ++i) {
        QListWidgetItem* item = listWidget->item(i);
        item->setText(QObject::tr(item->data(kItemKeyRole).toString().toLatin1().constData()));
    }
}

QWidget* SysConfigForm::PageWidget(int row) const
{
    const QWidget* const pages[] = {CommonOption, FileSaveOption, PreviewOption, VideoOption,
                                    AlarmOption,  ToolbarOption,  EmailOption};
    return row >= 0 && row < int(std::size(pages)) ? const_cast<QWidget*>(pages[row]) : nullptr;
}
