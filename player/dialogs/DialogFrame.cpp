#include "DialogFrame.h"

#include "DialogTip.h"
#include "LtrRun.h"
#include "PlayerConfig.h"
#include "WindowDragger.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

namespace PlayerDialog
{

void TitleDrag::Install(QDialog* dialog, QWidget* closeButton, QWidget* titleBar)
{
    auto* dragger = new INFRA::WindowDragger(dialog, titleBar);
    dragger->SetBlocker(closeButton);
}

void ApplyLanguageChange(QObject* dialog, const std::function<void()>& retranslate)
{
    retranslate();
    QTimer::singleShot(0, dialog, retranslate);
}

void ShowNotice(QWidget* parent, const QString& title, const QString& text)
{
    DialogTip tip(title, text, parent, 0, 0);
    tip.SetNotice();
    tip.exec();
}

void SetElidedText(QLabel* label, const QString& text, unsigned charPx, int reserve)
{
    QString shown = text;
    CPlayerConfig::ElideText(shown, static_cast<unsigned>(label->width()), static_cast<unsigned char>(charPx), reserve);
    label->setToolTip(INFRA::LtrRun(text));
    label->setToolTipDuration(kPathToolTipMs);
    label->setText(INFRA::LtrRun(shown));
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
