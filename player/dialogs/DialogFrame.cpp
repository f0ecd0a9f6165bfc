#include "DialogFrame.h"

#include "DialogTip.h"
#include "PlayerConfig.h"
#include "WindowDragger.h"

#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace PlayerDialog
{

void TitleDrag::Install(QDialog* dialog, QWidget* closeButton, QWidget* titleBar)
{
    auto* dragger = new INFRA::WindowDragger(dialog, titleBar);
    dragger->SetBlocker(closeButton);
}

bool TitleDrag::Filter(QObject*, QEvent*)
{
    return false;
}

QVBoxLayout* StartForm(QDialog* dialog, const char* name, int width, int height, int spacing)
{
    dialog->setObjectName(name);
    dialog->resize(width, height);
    auto* layout = new QVBoxLayout(dialog);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

TitleBar AddTitleBar(QDialog* dialog, QVBoxLayout* layout, bool fixedHeight, bool closeMinimum)
{
    TitleBar bar;
    bar.widgetTittle = new QWidget(dialog);
    bar.widgetTittle->setObjectName("widgetTittle");
    bar.widgetTittle->setSizePolicy(QSizePolicy::Expanding, fixedHeight ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    bar.widgetTittle->setMinimumHeight(30);
    if (fixedHeight)
        bar.widgetTittle->setMaximumHeight(30);
    bar.horizontalLayout = new QHBoxLayout(bar.widgetTittle);
    bar.horizontalLayout->setObjectName("horizontalLayout");
    bar.horizontalLayout->setContentsMargins(20, 0, 16, 0);
    bar.labelTittle = new QLabel(bar.widgetTittle);
    bar.labelTittle->setObjectName("labelTittle");
    bar.horizontalLayout->addWidget(bar.labelTittle);
    bar.btnClose = new QPushButton(bar.widgetTittle);
    bar.btnClose->setObjectName("btnClose");
    bar.btnClose->setFlat(true);
    bar.btnClose->setMaximumSize(20, 20);
    if (closeMinimum)
        bar.btnClose->setMinimumSize(20, 20);
    bar.horizontalLayout->addWidget(bar.btnClose);
    layout->addWidget(bar.widgetTittle);
    bar.line = AddLine(dialog, layout, "line");
    return bar;
}

QFrame* AddLine(QWidget* parent, QVBoxLayout* layout, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(0);
    layout->addWidget(line);
    return line;
}

QDialogButtonBox* AddButtonRow(QWidget* parent, QVBoxLayout* layout, bool withCancel)
{
    auto* handle = new QWidget(parent);
    handle->setObjectName("widgetHandle");
    auto* row = new QHBoxLayout(handle);
    row->setContentsMargins(6, 6, 6, 6);
    auto* box = new QDialogButtonBox(handle);
    box->setObjectName("buttonBox");
    box->setStandardButtons(withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
    row->addWidget(box);
    layout->addWidget(handle);
    return box;
}

void ApplyLanguageChange(QObject* dialog, const std::function<void()>& retranslate)
{
    retranslate();
    QTimer::singleShot(0, dialog, retranslate);
}

void ShowNotice(QWidget* parent, const QString& title, const QString& text)
{
    DialogTip tip(title, text, parent, 0, 0);
    tip.exec();
}

void SetElidedText(QLabel* label, const QString& text, unsigned charPx, int reserve)
{
    QString shown = text;
    CPlayerConfig::ElideText(shown, static_cast<unsigned>(label->width()), static_cast<unsigned char>(charPx), reserve);
    label->setToolTip(text);
    label->setToolTipDuration(kPathToolTipMs);
    label->setText(shown);
}

QString ChooseFolder(QWidget* parent, const QString& caption)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
    return folder.isEmpty() ? QString() : QDir::toNativeSeparators(folder);
}

bool FitsEnginePath(const QString& path)
{
    return path.toLocal8Bit().size() < kEnginePathBytes;
}

QDate FirstRecordDate()
{
    return QDate(2000, 1, 1);
}

QDate LastRecordDate()
{
    return QDate(2063, 12, 31);
}

} // namespace PlayerDialog
