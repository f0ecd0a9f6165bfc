/*
 * Shows a proposed clip of a recording and hands back the clip the user chooses. SetCutParam fills
 * the fields and keeps the file's start, end and saving folder. The time fields hold only times of
 * day, and ResolveClip turns them back into full times through ClipTime. OK checks the resolved
 * clip against the file and the folder length, stores the format and folder in the player config,
 * and ends with 1. Cancel and the close button end with 0.
 */
#include "CutTip.h"
#include "ui_CutTip.h"

#include "LtrRun.h"
#include "PlayerConfig.h"
#include "TextFit.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimeEdit>

namespace
{

// 24 × 3600 × 1000 = 86,400,000, the step ClipTime adds to move from one day of the file to the
// next.
constexpr int64_t kDayMs = 24 * 3600 * 1000;
// A recording spans a day or two; a longer range is looked through this far.
constexpr int kMaxClipDays = 31;

// Keeps the date of day and replaces its hour, minute and second. day is taken by value, so the
// caller's time is unchanged.
CLxTime WithTimeOfDay(CLxTime day, const QTime& time)
{
    day.SetHour(time.hour());
    day.SetMinute(time.minute());
    day.SetSecond(time.second());
    return day;
}

// Drops the date and sets milliseconds to 0, so two times a day apart give the same QTime.
QTime TimeOfDay(const CLxTime& time)
{
    const PackedTime& t = time.GetPackedTime();
    return QTime(t.hour, t.minute, t.second, 0);
}

} // namespace

CutTip::CutTip(QWidget* parent) : QDialog(parent), ui(new Ui::CutTip)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kOneShotFlags);
    PlayerDialog::KeepTimesLeftToRight(this);
    m_drag.Install(this, ui->btnClose, ui->widgetTittle);
    ui->comboBoxFormatCut->setView(new QListView());
    // The item data 0 and 1 are the format numbers CutParam carries, and both SetCutParam and the
    // OK handler look the format up by data rather than by row.
    ui->comboBoxFormatCut->clear();
    ui->comboBoxFormatCut->addItem("ORV", 0);
    ui->comboBoxFormatCut->addItem("AVI", 1);
    RetranslateTexts();
}

CutTip::~CutTip()
{
    delete ui;
}

void CutTip::SetCutParam(CutParam param)
{
    // The file bounds and the folder are kept for the OK handler's checks; the labels below only
    // show text.
    m_fileStart = param.fileStart;
    m_fileEnd = param.fileEnd;
    m_savingFolder = param.savingFolder;
    PlayerDialog::SetElidedText(ui->labelFilePathInfo, param.filePath, 2, 5);
    PlayerDialog::SetElidedText(ui->labelPathInfo, param.savingFolder, 2, 5);
    ui->labelFileTimeInfo->setText(INFRA::LtrRun(param.timeText));
    const int row = ui->comboBoxFormatCut->findData(param.format);
    // A format missing from the list falls back to row 0.
    ui->comboBoxFormatCut->setCurrentIndex(row < 0 ? 0 : row);
    // Reversed times are put in order, so the start field never shows the later time.
    if (param.cutStart > param.cutEnd)
        std::swap(param.cutStart, param.cutEnd);
    ui->timeEditS->setTime(TimeOfDay(param.cutStart));
    ui->timeEditE->setTime(TimeOfDay(param.cutEnd));
    PlayerDialog::FitToTexts(this);
}

CLxTime CutTip::ClipTime(const CLxTime& fileStart, const CLxTime& fileEnd, const QTime& time, bool onStartDay,
                         const CLxTime* notBefore)
{
    // Example: a file from 23:00 to 01:00 the next day. For a time of 00:30, the first day gives
    // 00:30, which is before the file start, so the next day's 00:30 is returned. For 12:00, the
    // second day's candidate lies past the end, so the loop stops and the fallback is used.
    CLxTime day = fileStart;
    for (int i = 0; i < kMaxClipDays; ++i) {
        const CLxTime candidate = WithTimeOfDay(day, time);
        if (candidate > fileEnd)
            break;
        if (candidate >= fileStart && (!notBefore || candidate > *notBefore))
            return candidate;
        // A failing Add ends the search early, as does reaching kMaxClipDays days.
        if (!day.Add(kDayMs))
            break;
    }
    // When no day fits, the time is placed on the file's first day for a start and its last day
    // for an end; the OK handler's checks then decide whether it is kept.
    return WithTimeOfDay(onStartDay ? fileStart : fileEnd, time);
}

void CutTip::ResolveClip(CLxTime* start, CLxTime* end) const
{
    // A clip of a recording that runs across midnight takes each time on the day where it lies in the file.
    *start = ClipTime(m_fileStart, m_fileEnd, ui->timeEditS->time(), true, nullptr);
    *end = ClipTime(m_fileStart, m_fileEnd, ui->timeEditE->time(), false, start);
}

void CutTip::GetCutParam(CutParam* param)
{
    // With a null param nothing is written. Otherwise the clip, format and folder are read as they
    // now stand, without the checks that only OK applies.
    if (!param)
        return;
    ResolveClip(&param->cutStart, &param->cutEnd);
    param->format = ui->comboBoxFormatCut->currentData().toUInt();
    param->savingFolder = m_savingFolder;
}

void CutTip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void CutTip::RetranslateTexts()
{
    ui->labelTittle->setText(tr("cut_Info"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("cut_start"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->labelCutTime->setText(tr("cut_time"));
    ui->labelFileTime->setText(tr("file_time"));
    ui->labelFilePath->setText(tr("file_path"));
    ui->labelPath->setText(tr("saving_path"));
    ui->labelFormat->setText(tr("format"));
    PlayerDialog::FitToTexts(this);
}

void CutTip::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        done(0);
        return;
    }
    // Any other button in the box is ignored.
    if (button != ui->buttonBox->button(QDialogButtonBox::Ok))
        return;
    CLxTime start;
    CLxTime end;
    ResolveClip(&start, &end);
    // Equal times are refused too, as an empty clip.
    if (start - end >= 0) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("error_cut_time"));
        return;
    }
    // Both ends may touch the file's bounds, so a clip of the whole file passes.
    if (m_fileStart - start > 0 || end - m_fileEnd > 0) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("enter_valid_cut_time"));
        return;
    }
    // The engine would cut a longer folder short and write the clip somewhere else.
    if (!PlayerDialog::FitsEnginePath(m_savingFolder)) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("path_too_long"));
        return;
    }
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    const uint format = ui->comboBoxFormatCut->currentData().toUInt();
    // The shared config is written only where a value differs from the one it holds.
    if (static_cast<uint>(config->m_cutRecordFormat) != format)
        config->m_cutRecordFormat = static_cast<int>(format);
    if (m_savingFolder != config->m_cutRecordFolder)
        config->m_cutRecordFolder = m_savingFolder;
    done(1);
}

void CutTip::on_btnBrowseCut_clicked()
{
    const QString folder = PlayerDialog::ChooseFolder(this, tr("select_folder"));
    // A cancelled chooser gives an empty string and keeps the old folder; a folder too long for
    // the engine is refused after a notice and also keeps the old one.
    if (folder.isEmpty())
        return;
    if (!PlayerDialog::FitsEnginePath(folder)) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("path_too_long"));
        return;
    }
    m_savingFolder = folder;
    PlayerDialog::SetElidedText(ui->labelPathInfo, folder, 2, 5);
}

void CutTip::on_btnClose_clicked()
{
    // The title bar's close button ends the dialog the same way as Cancel.
    done(0);
}
