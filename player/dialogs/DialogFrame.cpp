#include "DialogFrame.h"

#include "DialogTip.h"
#include "LtrRun.h"
#include "PlayerConfig.h"
#include "WindowDragger.h"

#include <QDate>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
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

void SetMiddleElidedPath(QLabel* label, const QString& path)
{
    const QFontMetrics metrics = label->fontMetrics();
    const int width = label->contentsRect().width();
    QString shown = path;
    if (metrics.horizontalAdvance(path) > width) {
        // The folders give up their middle first; a name too long for that gives up its own.
        const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
        const QString name = path.mid(cut);
        const int room = width - metrics.horizontalAdvance(name) - 1;
        if (cut > 0 && room >= metrics.horizontalAdvance(QStringLiteral("/ab\u2026yz/")))
            shown = metrics.elidedText(path.left(cut), Qt::ElideMiddle, room) + name;
        else
            shown = metrics.elidedText(name, Qt::ElideMiddle, width);
    }
    label->setToolTip(INFRA::LtrRun(path));
    label->setToolTipDuration(kPathToolTipMs);
    label->setText(INFRA::LtrRun(shown));
}

void KeepTimesLeftToRight(QWidget* dialog)
{
    for (QDateTimeEdit* field : dialog->findChildren<QDateTimeEdit*>()) {
        // a field reverses its format when it is given one right to left: it is given it again
        const QString format = field->displayFormat();
        field->setLayoutDirection(Qt::LeftToRight);
        field->setDisplayFormat(format);
    }
}

QString ChooseFolder(QWidget* parent, const QString& caption)
{
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    KeepPathsLeftToRight(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString folder = dialog.selectedFiles().value(0);
    return folder.isEmpty() ? QString() : QDir::toNativeSeparators(folder);
}

void KeepPathsLeftToRight(QFileDialog* dialog)
{
    // Qt's own dialog names them so; a desktop's native dialog has none of them and lays its paths out itself.
    for (const char* name : {"lookInCombo", "fileNameEdit"})
        if (auto* field = dialog->findChild<QWidget*>(QLatin1String(name)))
            field->setLayoutDirection(Qt::LeftToRight);
}

QString NameFilter(const QString& description, const QString& patterns)
{
    // A left-to-right mark before the bracket makes the bracketed patterns one left-to-right run; an isolate would
    // have to close after the bracket, where Qt's parser takes no more text.
    const QString mark = QGuiApplication::layoutDirection() == Qt::RightToLeft ? QString(QChar(0x200e)) : QString();
    return description + QLatin1Char(' ') + mark + QLatin1Char('(') + patterns + QLatin1Char(')');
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
