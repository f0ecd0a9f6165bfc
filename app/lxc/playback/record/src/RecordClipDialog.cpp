/*
 * Dialog that asks for an output format and, in cut mode, shows start and end times for a
 * ClipRequest. The constructor fills the format combo with numeric codes and hides or shows fields
 * by mode. The caller sets m_request, calls ShowRequest and runs the dialog; OnConfirm writes the
 * chosen path and format back into the request's text. That text is a list of key=value parts
 * joined by '&', read and written by get_string_by_key and set_string_by_key.
 */
#include "RecordClipDialog.h"

#include "FileDialog.h"
#include "LxBase.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QToolButton>

namespace
{
constexpr char kSource[] = "app/lxc/playback/recordclipdialog";

QString TimeText(const CLxTime& time)
{
    return QString::asprintf("%02d:%02d:%02d", time.GetHour(), time.GetMinute(), time.GetSecond());
}
} // namespace

RecordClipDialog::RecordClipDialog(QWidget* parent, int mode)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    ui = std::make_unique<Ui::RecordClipDialog>();
    ui->setupUi(GetMainWidget());
    SetDefaultButton(3);
    // The item data is the code GetFormat returns and OnConfirm maps back to a suffix: mp4 is 3,
    // orv 1, avi 2. Index 0, mp4, is the default.
    ui->comboBox_format->addItem(QStringLiteral("mp4"), 3);
    ui->comboBox_format->addItem(QStringLiteral("orv"), 1);
    ui->comboBox_format->addItem(QStringLiteral("avi"), 2);
    ui->comboBox_format->setCurrentIndex(0);
    connect(ui->toolButton, &QToolButton::clicked, this, &RecordClipDialog::on_open_file);
    // The save path label, its content and the chooser button are hidden in every mode;
    // ShowRequest still fills the path text, and OnConfirm writes it back.
    ui->label_savePath->hide();
    ui->label_savePathContent->hide();
    ui->toolButton->hide();
    // Modes other than 0 and 1 keep the default title and show the time fields.
    if (mode == 0) {
        SetTitle(QObject::tr("K0069_strDownLoad"));
        ui->timeEdit_start->hide();
        ui->timeEdit_end->hide();
        ui->label_begin->hide();
        ui->label_end->hide();
    } else if (mode == 1) {
        SetTitle(QObject::tr("K3539_Cut"));
    }
    // Only the width is fixed; the height follows the visible fields.
    setFixedWidth(500);
}

RecordClipDialog::~RecordClipDialog() = default;

void RecordClipDialog::ShowRequest()
{
    // Without a request the fields keep the text from the form; m_request must be set before this
    // call.
    if (!m_request)
        return;
    // Only hours, minutes and seconds are shown, as in "09:05:00"; the date is dropped.
    ui->timeEdit_start->setText(TimeText(m_request->start));
    ui->timeEdit_end->setText(TimeText(m_request->end));
    ui->label_savePathContent->setText(get_string_by_key(QString::fromUtf8(m_request->text), "pathname="));
    ui->label_begin->setText(QStringLiteral("%1 :").arg(QObject::tr("K3703_StartTime")));
    ui->label_end->setText(QStringLiteral("%1 :").arg(QObject::tr("K3704_EndTime")));
    ui->label_savePath->setText(QObject::tr("K2051_RecPath"));
    ui->label_format->setText(QObject::tr("K3524_FileFormat"));
}

int RecordClipDialog::GetFormat() const
{
    // Returns 0 when the combo has no current item, which OnConfirm maps to an empty format.
    return ui->comboBox_format->currentData(Qt::UserRole).toInt();
}

void RecordClipDialog::on_open_file()
{
    // The chooser opens at the path held in the request's text.
    const QString start = m_request ? get_string_by_key(QString::fromUtf8(m_request->text), "pathname=") : QString();
    const QString folder = INFRA::FileDialog::getExistingDirectory(this, QObject::tr("K2350_Save"), start);
    // a cancelled chooser keeps the folder shown
    if (!folder.isEmpty())
        ui->label_savePathContent->setText(folder + '/');
}

void RecordClipDialog::OnConfirm()
{
    LxPrintf("%s====>(Func = %s, line = %d)\n", kSource, "RecordClipDialog::OnConfirm", __LINE__);
    qDebug() << QStringLiteral("save_path_text  %1").arg(ui->label_savePathContent->text());
    if (m_request) {
        // pathname= gets the label's text. set_string_by_key replaces only a part that already
        // exists, so a text without that key, or without any '&', is left as it was.
        QString text = set_string_by_key(QString::fromUtf8(m_request->text),
                                         "pathname=", ui->label_savePathContent->text().toUtf8().constData());
        qDebug() << QStringLiteral("save_path: %1").arg(text);
        const char* format = "";
        // An unknown code writes "format=" with an empty value.
        switch (GetFormat()) {
        case 1:
            format = "orv";
            break;
        case 2:
            format = "avi";
            break;
        case 3:
            format = "mp4";
            break;
        }
        text = set_string_by_key(text, "format=", format);
        m_request->SetText(text.toUtf8().constData());
    }
    // The dialog is accepted even without a request.
    accept();
}

// Replaces the first '&'-separated part that contains key with key followed by value. Example:
// "type=pic&pathname=/a/" with key "pathname=" and value "/b/" gives "type=pic&pathname=/b/". A
// text with no '&' comes back unchanged even if it holds key. The match is contains, not starts
// with, so "oldpathname=x" also matches.
QString RecordClipDialog::set_string_by_key(QString text, const char* key, const char* value)
{
    LxPrintf("%s====>(Func = %s, line = %d)\n", kSource, "RecordClipDialog::set_string_by_key", __LINE__);
    qDebug() << QStringLiteral("path_value:\u3000%1").arg(QString::fromUtf8(value));
    QStringList parts = text.split('&');
    if (parts.size() < 2)
        return text;
    const QString k = QString::fromUtf8(key);
    for (QString& part : parts) {
        if (part.contains(k)) {
            part = k + QString::fromUtf8(value);
            return parts.join('&');
        }
    }
    return text;
}

// Takes the first part containing key; with fewer than two parts, or when no part matches, the
// whole text is used. The result is whatever follows the last '=' of that piece, or empty if it
// has none. Example: "type=pic&pathname=/a/b" gives "/a/b", while "x=1&y=2" with no match gives
// "2".
QString RecordClipDialog::get_string_by_key(QString text, const char* key)
{
    const QStringList parts = text.split('&');
    QString taken = text;
    if (parts.size() >= 2) {
        for (const QString& part : parts) {
            if (part.contains(QString::fromUtf8(key))) {
                taken = part;
                break;
            }
        }
    }
    const QStringList pieces = taken.split('=');
    return pieces.size() >= 2 ? pieces.last() : QString();
}

// Converts the C string from UTF-8 and uses the QString overload.
QString RecordClipDialog::get_string_by_key(const char* text, const char* key)
{
    return get_string_by_key(QString::fromUtf8(text), key);
}
