/*
 * Searches the device for recorded files, shows them in the file model, and plays or downloads a
 * chosen row. OnRecordFileSearch runs SearchRecordFiles through BusyLoading::animate and routes
 * its return code to OnSearchReturn. The two share m_fileList: the search fills it, and
 * OnSearchReturn loads the model from it and releases it. OnPlayback opens a modal player for one
 * row. OnDownload asks for a format, makes sure the download folder exists, adds a task to the
 * download manager and either starts it or only announces it to the one download queue dialog.
 */
#include "PageRecordServerConfig.h"

#include "BraskRecordFileModel.h"
#include "BusyLoading.h"
#include "CLxFileDescList.h"
#include "CLxString.h"
#include "ClipRequest.h"
#include "DownLoadDialog.h"
#include "DownloadRecManager.h"
#include "DownloadRecNaming.h"
#include "ILxFSSearchParam.h"
#include "INeltaList.h"
#include "LxCPlayer.h"
#include "LxSRecord.h"
#include "MessageBox.h"
#include "NotifierManager.h"
#include "RecordClipDialog.h"
#include "RecordFileSaveOptions.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QPointer>

namespace
{
constexpr unsigned kMediaVideo = 1;
constexpr unsigned kRecordTypes = 223;
constexpr uint64_t kAllChannels = 0xffff;

// Only fields down to whole seconds are copied; milliseconds of the edit's value are dropped.
void CopyInto(CLxTime* time, const QDateTime& when)
{
    time->SetYear(when.date().year());
    time->SetMonth(when.date().month());
    time->SetDay(when.date().day());
    time->SetHour(when.time().hour());
    time->SetMinute(when.time().minute());
    time->SetSecond(when.time().second());
}
} // namespace

DownLoadDialog* PageRecordServerConfig::DownloadQueue()
{
    // One queue for every page: the manager's task list is the process's, so is the one running it.
    static QPointer<DownLoadDialog> queue;
    // QPointer turns null when the dialog is destroyed, so the next call creates a new one; the
    // dialog has no parent.
    if (!queue)
        queue = new DownLoadDialog;
    return queue;
}

void PageRecordServerConfig::OnRecordFileSearch()
{
    INFRA::BusyLoading* busy =
        INFRA::BusyLoading::animate(this, this, &PageRecordServerConfig::SearchRecordFiles, nullptr);
    connect(busy, &INFRA::BusyLoading::returned, this, &PageRecordServerConfig::OnSearchReturn);
}

int PageRecordServerConfig::SearchRecordFiles(void*)
{
    // Emptying the model first means a failed search leaves the table empty instead of showing the
    // earlier result, because OnSearchReturn does nothing on failure.
    if (m_fileModel)
        m_fileModel->Clear(true);
    CLxTime time;
    ILxFSSearchParam param(1);
    CopyInto(&time, ui.m_dateTimeEdit_stime->dateTime());
    param.SetTimeS(time);
    CopyInto(&time, ui.m_dateTimeEdit_etime->dateTime());
    param.SetTimeE(time);
    // The stream value is the combo item's UserRole data, 0 if the item has none; it is passed
    // both as the first channel mask argument and as the stream type.
    const int stream = ui.m_cmb_stream->currentData(Qt::UserRole).toInt();
    param.SetChannelMask(static_cast<unsigned>(stream), kAllChannels);
    param.SetMediaType(kMediaVideo);
    param.SetRecordType(kRecordTypes);
    param.SetStreamType(stream);
    const QString cuid = ui.m_cmb_cuid->currentText();
    // An empty CUID text adds no CUID filter.
    if (!cuid.isEmpty())
        param.AddCUID(cuid.toUtf8().constData());
    CLxString url;
    // Without a device URL the search fails before any request, and m_fileList keeps whatever it
    // held.
    if (GetDeviceUrl(&url) != 0)
        return -1;
    // A list left from an earlier search without results would otherwise be appended to.
    if (m_fileList) {
        m_fileList->Release();
        m_fileList = nullptr;
    }
    // The return value of LxSRGetFileInfo is not checked; success is judged only by a non-empty
    // list.
    LxSRGetFileInfo(url.GetBuffer(), &param, &m_fileList, kWaitMs);
    // A list with no entries is kept in m_fileList and returned as failure; the next search
    // releases it.
    return m_fileList && m_fileList->GetCount() > 0 ? 0 : -1;
}

void PageRecordServerConfig::OnSearchReturn(int code)
{
    // On failure the model stays empty, as SearchRecordFiles cleared it.
    if (code != 0 || !m_fileModel)
        return;
    m_fileModel->Clear(true);
    m_fileModel->SetupModelData(m_fileList);
    // The list is released right after the model is built from it, so m_fileList is null again
    // when the next search starts.
    m_fileList->Release();
    m_fileList = nullptr;
}

void PageRecordServerConfig::OnPlayback(int row)
{
    INeltaData* record = m_fileModel ? m_fileModel->GetRowData(row) : nullptr;
    // Without a model or with no data for the row, no player is opened.
    if (!record)
        return;
    // The player lives on the stack; exec blocks until it is closed, then the player is destroyed
    // here.
    LxCPlayer player(this);
    player.SetFileInfo(record);
    player.Play();
    player.exec(INFRA::ShowModal(2));
}

void PageRecordServerConfig::OnDownload(int row)
{
    // The manager is fetched on every call and stored in m_downloadManager.
    m_downloadManager = DownloadRecManager::GetInstance();
    auto* record = dynamic_cast<IDalixFileInfoAV*>(m_fileModel ? m_fileModel->GetRowData(row) : nullptr);
    // Rows whose data is not IDalixFileInfoAV are not downloaded, and nothing is shown.
    if (!record)
        return;
    CLxFileDescList list(1);
    auto* desc = new CLxFileDesc;
    tag_LXFILEAVINFO info = record->GetInfo();
    desc->Setup(&info);
    desc->SetUri(record->GetURI());
    list.Add(desc);

    ClipRequest request;
    // Mode 0 is the download form of the dialog: its title is set to the download text and the
    // start and end time fields are hidden.
    RecordClipDialog dialog(nullptr, 0);
    dialog.m_request = &request;
    dialog.ShowRequest();
    // Any result other than 1 counts as a cancel, and nothing is queued.
    if (dialog.exec(1) != 1)
        return;
    const int format = dialog.GetFormat();

    // The folder first: a download is queued and announced only once it has somewhere to go.
    const QString folder = RecordFileOptions::DownloadFolder(RecordFileOptions::Current());
    // A folder that is missing and cannot be created raises a failure notice and ends the call
    // before a task exists.
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        INFRA::NotifierManager::instance()->notify(QObject::tr("K4711_Fail"), QObject::tr("K3590_DownloadFolderErr"), 1,
                                                   QStringLiteral("#"));
        return;
    }
    // Without a device the task is added with device id 0.
    const long deviceId = m_device ? static_cast<long>(m_device->GetID()) : 0;
    // The task's target, and so its format, is its own from here on.
    const QByteArray target = DownloadRecNaming::DownloadTarget(format, folder);
    // A non-zero result from AddTask raises a failure notice; nothing is started or announced.
    if (m_downloadManager->AddTask(&list, static_cast<int>(deviceId), 0, format, 0, target.constData(), "") != 0) {
        INFRA::NotifierManager::instance()->notify(QObject::tr("K4711_Fail"), QObject::tr("K3522_MsgDownloadFileErr"),
                                                   1, QStringLiteral("#"));
        return;
    }
    INFRA::NotifierManager::instance()->notify(QObject::tr("K4712_Success"),
                                               QObject::tr("K3587_JoinDownloadQueueSuccess"), 0, QStringLiteral("#"));
    DownLoadDialog* queue = DownloadQueue();
    // UniqueConnection keeps repeated downloads from connecting the shared dialog again, which
    // would otherwise deliver each announcement several times.
    connect(this, &PageRecordServerConfig::signalDownLoadStar, queue, &DownLoadDialog::slotDownloadStar,
            Qt::UniqueConnection);
    // While a task runs, the new one is only announced to the queue dialog; StartDown is called
    // only when nothing is running.
    if (m_downloadManager->IsAnyTaskRunning()) {
        emit signalDownLoadStar(0, 0, target.constData(), "");
        return;
    }
    // A negative StartDown result shows a warning and the task is not announced.
    if (m_downloadManager->StartDown(0, 0, target.constData(), "", "") < 0) {
        INFRA::MessageBox::Warning(this, QString(), QObject::tr("K3522_MsgDownloadFileErr"), INFRA::MessageBox::Ok);
        return;
    }
    emit signalDownLoadStar(0, 0, target.constData(), "");
}
