#include "DialogTip.h"

#include "DialogFrame.h"
#include "PlayerConfig.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace Ui
{
class DialogTip
{
public:
    PlayerDialog::TitleBar title;
    QWidget* widgetFileInfo;
    QLabel* labelTip;
    QLabel* labelFilePath;
    QLabel* labelFilePathInfo;
    QLabel* labelPath;
    QLabel* labelPathInfo;
    QPushButton* btnOpen;
    QDialogButtonBox* buttonBox;

    void setupUi(QDialog* dialog)
    {
        auto* verticalLayout = PlayerDialog::StartForm(dialog, "DialogTip", 410, 182);
        dialog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        title = PlayerDialog::AddTitleBar(dialog, verticalLayout);

        auto* widget = new QWidget(dialog);
        widget->setObjectName("widget");
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        auto* gridLayout = new QGridLayout(widget);
        gridLayout->setContentsMargins(30, -1, 30, -1);
        labelTip = new QLabel(widget);
        labelTip->setObjectName("labelTip");
        labelTip->setMinimumHeight(22);
        labelTip->setWordWrap(true);
        gridLayout->addWidget(labelTip, 0, 0);

        widgetFileInfo = new QWidget(widget);
        widgetFileInfo->setObjectName("widgetFileInfo");
        auto* gridLayout2 = new QGridLayout(widgetFileInfo);
        gridLayout2->setHorizontalSpacing(10);
        gridLayout2->setContentsMargins(0, 0, 0, 15);
        labelFilePath = new QLabel(widgetFileInfo);
        labelFilePath->setObjectName("labelFilePath");
        labelFilePath->setMinimumSize(60, 22);
        labelFilePath->setMaximumWidth(100);
        gridLayout2->addWidget(labelFilePath, 0, 0);
        labelFilePathInfo = new QLabel(widgetFileInfo);
        labelFilePathInfo->setObjectName("labelFilePathInfo");
        labelFilePathInfo->setMinimumSize(200, 22);
        gridLayout2->addWidget(labelFilePathInfo, 0, 1);
        labelPath = new QLabel(widgetFileInfo);
        labelPath->setObjectName("labelPath");
        labelPath->setMinimumHeight(22);
        labelPath->setMaximumWidth(100);
        labelPath->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        gridLayout2->addWidget(labelPath, 1, 0);
        auto* widget1 = new QWidget(widgetFileInfo);
        widget1->setObjectName("widget1");
        auto* horizontalLayout3 = new QHBoxLayout(widget1);
        horizontalLayout3->setContentsMargins(0, 0, 0, 0);
        labelPathInfo = new QLabel(widget1);
        labelPathInfo->setObjectName("labelPathInfo");
        labelPathInfo->setMinimumSize(200, 22);
        labelPathInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        horizontalLayout3->addWidget(labelPathInfo);
        auto* widget2 = new QWidget(widget1);
        widget2->setObjectName("widget_2");
        auto* verticalLayout2 = new QVBoxLayout(widget2);
        verticalLayout2->setSpacing(0);
        verticalLayout2->setContentsMargins(0, 0, 0, 0);
        btnOpen = new QPushButton(widget2);
        btnOpen->setObjectName("btnOpen");
        btnOpen->setFixedSize(20, 20);
        btnOpen->setFlat(true);
        verticalLayout2->addWidget(btnOpen);
        verticalLayout2->addStretch();
        horizontalLayout3->addWidget(widget2);
        gridLayout2->addWidget(widget1, 1, 1);
        gridLayout->addWidget(widgetFileInfo, 1, 0);
        verticalLayout->addWidget(widget);

        PlayerDialog::AddLine(dialog, verticalLayout, "line_2");
        buttonBox = PlayerDialog::AddButtonRow(dialog, verticalLayout, true);
        retranslateUi(dialog);
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("DialogTip", "Dialog"));
        for (QLabel* label : {title.labelTittle, labelTip, labelFilePath, labelFilePathInfo, labelPath, labelPathInfo})
            label->setText(QCoreApplication::translate("DialogTip", "TextLabel"));
    }
};
} // namespace Ui

DialogTip::DialogTip(QString title, QString text, QWidget* parent, uint8_t autoClose, uint8_t showPaths)
    : QDialog(parent), ui(new Ui::DialogTip), m_autoClose(autoClose)
{
    ui->setupUi(this);
    setModal(true);
    setWindowFlags(PlayerDialog::kKeptFlags);
    if (showPaths) {
        ui->labelFilePath->setText(tr("file_path"));
        ui->labelPath->setText(tr("saving_path"));
    } else {
        ui->widgetFileInfo->hide();
    }
    ui->title.labelTittle->setText(title);
    ui->labelTip->setText(text);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
}

DialogTip::~DialogTip()
{
    delete ui;
}

void DialogTip::SetPaths(QString filePath, QString savingPath)
{
    if (!filePath.isEmpty()) {
        PlayerDialog::SetElidedText(ui->labelFilePathInfo, filePath, 5, 10);
    } else {
        ui->labelFilePath->hide();
        ui->labelFilePathInfo->hide();
    }
    if (!savingPath.isEmpty()) {
        m_savingPath = savingPath;
        PlayerDialog::SetElidedText(ui->labelPathInfo, savingPath, 5, 10);
    } else {
        ui->labelPath->hide();
        ui->labelPathInfo->hide();
        ui->btnOpen->hide();
    }
}

void DialogTip::StartAutoClose(int ms)
{
    if (m_autoClose == 1)
        m_timerId = startTimer(ms, Qt::CoarseTimer);
}

void DialogTip::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    killTimer(m_timerId);
    m_timerId = 0;
    close();
}

void DialogTip::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Ok))
        done(1);
    else if (button == ui->buttonBox->button(QDialogButtonBox::Cancel))
        done(0);
}

void DialogTip::on_btnClose_clicked()
{
    done(0);
}

void DialogTip::on_btnOpen_clicked()
{
    if (!m_savingPath.isEmpty())
        CPlayerConfig::OpenInExplorer(m_savingPath);
}
