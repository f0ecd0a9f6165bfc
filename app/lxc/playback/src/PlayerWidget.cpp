/*
 * Player widget that plays the file descriptors in m_files through one engine player and one task.
 * The constructor builds the display panel, task, timer, callbacks and button icons; Play creates
 * the player lazily, opens the list, starts it, seeks to the first file's start and hands painting
 * to it. A one-second timer polls the engine to update the elapsed label and slider, and a
 * released slider seeks. The engine's end event crosses to the widget's thread through a queued
 * signal, and OnUpdateState enables the buttons for each state.
 */
#include "PlayerWidget.h"

#include "CLxFileDesc.h"
#include "CLxGuard.h"
#include "CLxString.h"
#include "ILxCallback.h"
#include "LxCConfiguration.h"
#include "LxCore.h"
#include "LxSRecord.h"
#include "LxSysShell.h"
#include "LxSysWriteFailure.h"
#include "MessageBox.h"
#include "NeltaDebug.h"
#include "NeltaUtility.h"
#include "SettingsChangedSignal.h"
#include "VideoDisplayPanel.h"
#include "ui_lxcplayer.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>
#include <cstring>

namespace
{

constexpr int kTickMs = 1000;
constexpr int kToolTipMs = 10000;
// Speeds run through 1, 2, 4 and 8 upward and through -2, -4 and -8 downward; the range is checked
// by NextFasterSpeed and NextSlowerSpeed.
constexpr int kMaxSpeed = 8;
constexpr int kMinSpeed = -8;
// The settings page whose saving asks the players to apply the display scale again.
constexpr unsigned kVideoSettingsPage = 3;
constexpr int kSnapshotType = 2;

enum class Glyph { Snapshot, Slower, Play, Pause, Stop, Faster };

// The transport glyphs are drawn light on the dialog's dark background; the style's own icons are dark and
// vanish there. Disabled buttons get a dimmer grey of their own, still readable.
QPixmap GlyphPixmap(Glyph glyph, const QColor& colour)
{
    // A 32-by-32 transparent pixmap. The triangle lambda points right when left is less than right
    // and left otherwise, so Slower's two triangles, from 16 to 5 and from 27 to 16, both point
    // left.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2));
    const auto triangle = [&p, &colour](qreal left, qreal right) {
        const QPointF points[] = {{left, 8}, {right, 16}, {left, 24}};
        p.setBrush(colour);
        p.drawPolygon(points, 3);
    };
    switch (glyph) {
    case Glyph::Snapshot:
        p.drawRoundedRect(QRectF(4, 10, 24, 16), 3, 3);
        p.drawRect(QRectF(11, 6, 10, 4));
        p.drawEllipse(QPointF(16, 18), 5, 5);
        break;
    case Glyph::Slower:
        triangle(16, 5);
        triangle(27, 16);
        break;
    case Glyph::Play:
        triangle(9, 25);
        break;
    case Glyph::Pause:
        p.fillRect(QRectF(9, 8, 5, 16), colour);
        p.fillRect(QRectF(18, 8, 5, 16), colour);
        break;
    case Glyph::Stop:
        p.fillRect(QRectF(9, 9, 14, 14), colour);
        break;
    case Glyph::Faster:
        triangle(5, 16);
        triangle(16, 27);
        break;
    }
    return pixmap;
}

QIcon GlyphIcon(Glyph glyph)
{
    QIcon icon;
    // One pixmap per icon mode: light grey normally, white when active, mid grey when disabled.
    icon.addPixmap(GlyphPixmap(glyph, QColor(0xd8, 0xd8, 0xd8)), QIcon::Normal);
    icon.addPixmap(GlyphPixmap(glyph, QColor(0xff, 0xff, 0xff)), QIcon::Active);
    icon.addPixmap(GlyphPixmap(glyph, QColor(0x80, 0x80, 0x80)), QIcon::Disabled);
    return icon;
}

} // namespace

// m_ui is allocated here and deleted at the end of the destructor.
PlayerWidget::PlayerWidget(int mode, QWidget* parent) : QWidget(parent), m_ui(new Ui::lxcplayer), m_mode(mode)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("lxcplayer"));
    InitPlayer();
}

PlayerWidget::~PlayerWidget()
{
    // The settings callback is detached before anything else, and the player is closed before the
    // task, panel, timer and player callback are deleted.
    SettingsChangedSignal.Detach(m_settingsCallback, &ILxCallback::OnSignal);
    delete m_settingsCallback;
    m_timer->stop();
    // Close waits for an engine call in progress, so no callback reaches this widget afterwards.
    if (m_player) {
        LxPlayerStop(m_player);
        LxPlayerClose(m_player);
    }
    LxPlayerTaskDelete(m_task);
    m_player = m_task = nullptr;
    delete m_panel;
    delete m_timer;
    delete m_playerCallback;
    if (!m_files.IsEmpty())
        m_files.RemoveAll();
    delete m_ui;
}

void PlayerWidget::InitPlayer()
{
    // The file list is emptied, and both handles are nulled before anything is created.
    m_ui->widgetList->hide();
    m_files.RemoveAll();

    m_playerCallback = new ILxCallback(this, &PlayerWidget::OnPlayerSignal);
    m_player = nullptr;
    m_task = nullptr;

    m_panel = new INFRA::VideoDisplayPanel(m_ui->widgetPlayWindow);
    auto* layout = new QVBoxLayout(m_ui->widgetPlayWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    m_panel->SetGridLayout(1, 1, -1, -1);

    // Speed is read from and set on this task, not on the player.
    LxPlayerTaskCreate(&m_task, 1);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &PlayerWidget::OnTimer);
    // The end of play is emitted on the engine's thread; the stop runs on ours.
    connect(this, &PlayerWidget::OnSignalStopPlay, this, &PlayerWidget::OnPlayEnd, Qt::QueuedConnection);

    connect(m_ui->playerbtnstop, &QToolButton::clicked, this, &PlayerWidget::OnStopPlay);
    // The lambda drops Play's result; a failed play is only logged.
    connect(m_ui->playerbtnplay, &QToolButton::clicked, this, [this] { Play(); });
    connect(m_ui->playerbtnfaster, &QToolButton::clicked, this, &PlayerWidget::OnFaster);
    connect(m_ui->playerbtnsnap, &QToolButton::clicked, this, &PlayerWidget::OnSnap);
    connect(m_ui->playerbtnpause, &QToolButton::clicked, this, &PlayerWidget::OnPause);
    connect(m_ui->playerbtnslower, &QToolButton::clicked, this, &PlayerWidget::OnSlower);
    connect(m_ui->sliderProgress, &QSlider::valueChanged, this, &PlayerWidget::OnSetProgress);
    connect(m_ui->sliderProgress, &QSlider::sliderPressed, this, &PlayerWidget::OnSliderPressed);
    connect(m_ui->sliderProgress, &QSlider::sliderReleased, this, &PlayerWidget::OnSliderReleased);
    // Without tracking, valueChanged fires only on release, so a drag seeks once instead of on
    // every move.
    m_ui->sliderProgress->setTracking(false);

    m_timer->start(kTickMs);
    // The idle state leaves every transport button disabled until a file is added.
    OnUpdateState(StateIdle);

    // The store answers the display-scale requests of the shared layer once it exists.
    LxCConfiguration::GetLxCConfig();
    m_settingsCallback = new ILxCallback(this, &PlayerWidget::OnSettingsSignal);
    SettingsChangedSignal.Attach(m_settingsCallback, &ILxCallback::OnSignal);

    // Each transport button gets its tooltip key, a 10-second tooltip and its drawn glyph.
    const struct {
        QToolButton* button;
        const char* key;
        QIcon icon;
    } buttons[] = {
        {m_ui->playerbtnsnap, "K3540_Snapshot", GlyphIcon(Glyph::Snapshot)},
        {m_ui->playerbtnslower, "K3531_Slow", GlyphIcon(Glyph::Slower)},
        {m_ui->playerbtnplay, "K3533_Play", GlyphIcon(Glyph::Play)},
        {m_ui->playerbtnpause, "K3530_Pause", GlyphIcon(Glyph::Pause)},
        {m_ui->playerbtnstop, "K3534_Stop", GlyphIcon(Glyph::Stop)},
        {m_ui->playerbtnfaster, "K3532_Fast", GlyphIcon(Glyph::Faster)},
    };
    for (const auto& b : buttons) {
        b.button->setToolTip(QObject::tr(b.key));
        b.button->setToolTipDuration(kToolTipMs);
        b.button->setIcon(b.icon);
    }
}

INFRA::VideoGrid* PlayerWidget::Grid() const
{
    // Null before the panel exists, so callers must check.
    return m_panel ? m_panel->GetIndexGrid(0) : nullptr;
}

LXHANDLE PlayerWidget::GridWindow() const
{
    INFRA::VideoGrid* grid = Grid();
    // The grid hands out its canvas widget; the engine takes the canvas's native window id.
    auto* canvas = grid ? static_cast<QWidget*>(grid->GetPlayerWnd()) : nullptr;
    return canvas ? reinterpret_cast<LXHANDLE>(canvas->winId()) : nullptr;
}

const QString& PlayerWidget::GetFileTitle() const
{
    return m_title;
}

int PlayerWidget::AddFileDesc(CLxFileDesc* desc)
{
    if (!desc)
        return -1;
    // A descriptor the list does not take is logged and the state is left as it was.
    const int r = m_files.Add(desc);
    if (r != 0) {
        NELTA_LOG(NELTA_DBG_ERROR, "descriptor not taken (%d)", r);
        return r;
    }
    OnUpdateState(StateLoaded);
    return 0;
}

int PlayerWidget::SetFileList(CLxFileDescList* list)
{
    if (!list)
        return -1;
    // The list is copied in; unlike AddFileDesc this leaves the state, so the buttons do not
    // change.
    if (!m_files.IsEmpty())
        m_files.RemoveAll();
    m_files = *list;
    return 0;
}

int PlayerWidget::SetFileInfo(IDalixFileInfoAV* info)
{
    if (!info)
        return -1;
    auto* desc = new CLxFileDesc;
    desc->Setup(&info->GetInfo());
    desc->SetURI(info->GetURI());
    // The result of Add is not checked; the state becomes loaded whenever the list is not empty
    // afterwards.
    m_files.Add(desc);
    if (!m_files.IsEmpty())
        OnUpdateState(StateLoaded);
    return 0;
}

QString PlayerWidget::FormatSpan(qint64 ms)
{
    // Example: 3725000 ms gives "01:02:05"; zero or negative gives "00:00:00", and hours are not
    // wrapped at 24.
    const qint64 seconds = ms > 0 ? ms / 1000 : 0;
    const QLatin1Char zero('0');
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg(seconds / 60 % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

bool PlayerWidget::NextFasterSpeed(int speed, int* next)
{
    // Doubles a positive speed and halves a negative one; -1 becomes 1. Example: -4, -2, 1, 2, 4,
    // 8; from 8 the next value 16 is refused and the speed stays.
    int v = speed > 0 ? speed * 2 : speed / 2;
    if (v == -1)
        v = 1;
    if (v > kMaxSpeed)
        return false;
    *next = v;
    return true;
}

bool PlayerWidget::NextSlowerSpeed(int speed, int* next)
{
    // 1 goes to -2, other positive speeds are halved and negative ones doubled. Example: 8, 4, 2,
    // 1, -2, -4, -8; from -8 the next value -16 is refused.
    int v = speed == 1 ? -2 : speed > 0 ? speed / 2 : speed * 2;
    if (v < kMinSpeed)
        return false;
    *next = v;
    return true;
}

int PlayerWidget::ProgressPercent(qint64 elapsed, qint64 span)
{
    if (span <= 0)
        return 0;
    // Example: 45 of 180 gives 25; elapsed beyond the span is clamped to 100, and a span of 0 or
    // less gives 0.
    return static_cast<int>(qMin(elapsed, span) * 100.0 / span);
}

QString PlayerWidget::NameFromUri(const QString& uri)
{
    static const QRegularExpression engineHead(QStringLiteral("lxfs.*filename="));
    static const QRegularExpression backslashFolder(QStringLiteral("file:.*\\\\"));
    static const QRegularExpression slashFolder(QStringLiteral("file:.*/"));
    QString name = uri;
    name.remove(engineHead);
    name.remove(backslashFolder);
    name.remove(slashFolder);
    return name;
}

qint64 PlayerWidget::Span() const
{
    // 0 while either time is empty; an end before the start also gives 0.
    if (m_startTime.IsEmpty() || m_endTime.IsEmpty())
        return 0;
    return qMax<qint64>(0, CLxTime::GetTimeSpan(m_endTime, m_startTime));
}

void PlayerWidget::SetSliderQuietly(int value)
{
    // Only the operator's hand on the slider seeks; positions set here must not.
    const QSignalBlocker blocker(m_ui->sliderProgress);
    m_ui->sliderProgress->setValue(value);
}

void PlayerWidget::UpdateTitle(const CLxFileDesc& desc)
{
    // The descriptor's file name is used first, then the name taken from the URI; the CUID prefix
    // is added only when the descriptor has a CUID.
    QString name = QString::fromUtf8(desc.GetFileName());
    if (name.isEmpty())
        name = NameFromUri(QString::fromUtf8(desc.GetURI()));
    const QString fileName = QObject::tr("K3706_FileName") + QStringLiteral(" : %1");
    if (CLxString::IsEmpty(desc.GetCUID()))
        m_title = fileName.arg(name);
    else
        m_title = QObject::tr("K4781_CUID: ") + QString::fromUtf8(desc.GetCUID()) + QObject::tr("K4782_--->") +
                  fileName.arg(name);
}

int PlayerWidget::Play()
{
    // From pause only the engine is resumed; the file list is not opened again.
    if (m_state == StatePaused && m_player) {
        OnUpdateState(StatePlaying);
        return LxPlayerResume(m_player);
    }
    const LXHANDLE window = GridWindow();
    if (!window)
        return -1;
    // The player is created once and reused by every later Play, including after Stop.
    if (!m_player) {
        const int r = LxPlayerCreate(&m_player, window, m_task);
        if (r != 0) {
            m_player = nullptr;
            NELTA_LOG(NELTA_DBG_ERROR, "LxPlayerCreate failed (%d)", r);
            return r;
        }
        LxPlayerAttachStream(m_player, m_playerCallback, &ILxCallback::OnSignal);
    }

    CLxFileDesc* first = m_files.GetHead();
    // An empty list returns -1, even if the player was just created.
    if (!first)
        return -1;
    if (m_ended) {
        // The engine still holds the last picture of the clip that ended; it lets go of it only now.
        LxPlayerStop(m_player);
        LxPlayerClose(m_player);
        m_ended = false;
    }
    m_startTime = first->GetTimeS();
    m_endTime = first->GetTimeE();
    // Both labels show the full length until the first tick rewrites the start label with the
    // elapsed time.
    const QString span = FormatSpan(Span());
    m_ui->labelProgressE->setText(span);
    m_ui->labelProgressS->setText(span);
    UpdateTitle(*first);

    // The whole list is opened, but the times, the title and the seek come from its first
    // descriptor only.
    int r = LxPlayerOpenFile(m_player, &m_files);
    if (r == 0)
        r = LxPlayerStart(m_player);
    if (r == 0) {
        NeltaUtility::SetDisplayScale(m_player);
        LxPlayerListen(m_player, 1);
        // A recording without a start time simply plays from its beginning.
        if (!first->GetTimeS().IsEmpty())
            r = LxPlayerSeekTime(m_player, first->GetTimeS());
    }
    // On failure the state and buttons stay as they were and painting is not handed to the player.
    if (r != 0) {
        NELTA_LOG(NELTA_DBG_ERROR, "cannot play %s (%d)", first->GetURI(), r);
        return r;
    }
    Grid()->DelegatePainting(m_player);
    OnUpdateState(StatePlaying);
    // LxCPlayer sets its window title from this signal.
    emit OnSignalStarted();
    return 0;
}

void PlayerWidget::OnTimer()
{
    if (!m_player)
        return;
    unsigned st = 0;
    // A stopped, ended or unreadable player leaves the labels and slider as they were.
    if (LxPlayerGetState(m_player, &st) != 0 || (st & LXSTATE_IDLE) || (st & LXSTATE_END))
        return;
    if (st & LXSTATE_PAUSED)
        LxPlayerRefresh(m_player, GridWindow(), 0);
    CLxTime now;
    if (LxPlayerGetPlaybackTime(m_player, now) != 0)
        return;
    const qint64 elapsed = CLxTime::GetTimeSpan(now, m_startTime);
    m_ui->labelProgressS->setText(FormatSpan(elapsed));
    // While the slider is pressed a tick does not move it, so the handle stays under the
    // operator's hand.
    if (!m_dragging)
        SetSliderQuietly(ProgressPercent(elapsed, Span()));
}

void PlayerWidget::OnPlayEnd()
{
    // Only a player that is playing or paused reacts, so an end event queued before a Stop is
    // ignored.
    if (!m_player || (m_state & (StatePlaying | StatePaused)) == 0)
        return;
    // The end keeps the last picture and the clip's length on screen; the engine stays ended, not stopped,
    // as stopping it blanks the picture. Play starts the clip again, Stop clears it.
    m_ended = true;
    SetSliderQuietly(m_ui->sliderProgress->maximum());
    m_ui->labelProgressS->setText(m_ui->labelProgressE->text());
    OnUpdateState(StateStopped);
    // OnUpdateState disabled every button, so Play is enabled again by hand here to restart the
    // clip.
    m_ui->playerbtnplay->setEnabled(true);
}

void PlayerWidget::OnStopPlay()
{
    if (!m_player)
        return;
    // Stop closes the player itself, so the next Play need not close it again.
    m_ended = false;
    SetSliderQuietly(0);
    m_ui->labelProgressS->setText(FormatSpan(0));
    m_ui->labelProgressE->setText(FormatSpan(0));
    INFRA::VideoGrid* grid = Grid();
    if (grid)
        grid->DelegatePainting(nullptr);
    LxPlayerStop(m_player);
    LxPlayerClose(m_player);
    OnUpdateState(StateStopped);
    m_ui->playerbtnplay->setEnabled(true);
    if (grid)
        grid->ClearView();
}

void PlayerWidget::OnPause()
{
    if (!m_player)
        return;
    LxPlayerPause(m_player);
    // Refresh keeps the paused picture painted in the grid's window.
    LxPlayerRefresh(m_player, GridWindow(), 0);
    OnUpdateState(StatePaused);
}

void PlayerWidget::OnFaster()
{
    int next = 0;
    // A press beyond the speed range leaves the task's speed as it is.
    if (NextFasterSpeed(LxPlayerTaskGetSpeed(m_task), &next))
        LxPlayerTaskSetSpeed(m_task, next);
}

void PlayerWidget::OnSlower()
{
    int next = 0;
    if (NextSlowerSpeed(LxPlayerTaskGetSpeed(m_task), &next))
        LxPlayerTaskSetSpeed(m_task, next);
}

void PlayerWidget::OnSnap()
{
    LxCConfiguration* store = LxCConfiguration::GetLxCConfig();
    // The suffix and the engine's picture constant are picked together from one setting, so they
    // always match.
    const bool bmp = store->GetVideoOption().pictureFormat == LxC::PictureBmp;
    const char* format = bmp ? "bmp" : "jpg";
    const int number = bmp ? LXPICTURE_BMP : LXPICTURE_JPG;
    // The name comes with a suffix of its own; the picture gets the one of the format it is written in.
    const QString name = QFileInfo(NeltaUtility::GetSnapshotPath(kSnapshotType, 0, 0)).completeBaseName() +
                         QLatin1Char('.') + QLatin1String(format);
    const QString path = QDir::toNativeSeparators(store->GetFileOption().pictureFolder + QLatin1Char('/') + name);

    char local[PATH_MAX];
    NeltaUtility::getLocalChar(path, local, sizeof(local));
    // A path cut to the buffer would name another file.
    const bool fits = path.toLocal8Bit() == QByteArray(local);
    // The engine takes its target as key=value parts joined by '&'.
    QByteArray url("filew://local/type=pic&format=");
    url.append(format).append("&pathname=").append(local);

    CLxString written;
    // A path that did not fit the buffer fails with -1 before the engine is called; the warning
    // carries the write error for r.
    const int r = fits ? LxPlayerSnapshot(m_player, 0, url.constData(), &written, number) : -1;
    if (r != 0) {
        NELTA_LOG(NELTA_DBG_ERROR, "snapshot failed (%d)", r);
        INFRA::MessageBox::Warning(this, QString(),
                                   LxSys::WithWriteFailure(QObject::tr("K0805_CaptureFailed"), LxCoreWriteErrno(r)));
        return;
    }
    // The file opened is the one the engine reports as written.
    LxSys::OpenWithDefaultApplication(QString::fromLocal8Bit(written.GetBuffer()));
}

void PlayerWidget::OnSetProgress(int percent)
{
    // Seeks are serialized on m_seekMutex. Example: 25 percent of a span of 200 seeks to the start
    // time plus 50.
    CLxGuard guard(m_seekMutex);
    if (!m_player)
        return;
    // A span of 0, from a missing start or end time, always seeks to the start time.
    const qint64 offset = Span() * percent / 100;
    CLxTime target = m_startTime;
    target.Add(offset);
    LxPlayerSeekTime(m_player, target);
}

void PlayerWidget::OnUpdateState(PlayerWidget::State s)
{
    // State values are bit flags; every button is first disabled and Play shown instead of Pause,
    // then the flags enable what applies, and the first matching flag wins.
    m_state = s;
    QToolButton* all[] = {m_ui->playerbtnsnap,  m_ui->playerbtnslower, m_ui->playerbtnplay,
                          m_ui->playerbtnpause, m_ui->playerbtnstop,   m_ui->playerbtnfaster};
    for (QToolButton* b : all)
        b->setEnabled(false);
    m_ui->playerbtnpause->hide();
    m_ui->playerbtnplay->show();

    // A state with no bit besides StateStopped keeps every button disabled; callers that want Play
    // usable after a stop enable it themselves.
    if ((s & ~StateStopped) == 0)
        return;
    if (s & StateLoaded) {
        // Stop stays disabled while m_stopLocked is 1.
        m_ui->playerbtnstop->setEnabled(m_stopLocked != 1);
        m_ui->playerbtnplay->setEnabled(true);
    } else if (s & StatePlaying) {
        m_ui->playerbtnplay->hide();
        m_ui->playerbtnpause->show();
        m_ui->playerbtnpause->setEnabled(true);
        m_ui->playerbtnstop->setEnabled(true);
        m_ui->playerbtnfaster->setEnabled(true);
        m_ui->playerbtnslower->setEnabled(true);
        m_ui->playerbtnsnap->setEnabled(true);
    } else if (s & StatePaused) {
        m_ui->playerbtnsnap->setEnabled(true);
        m_ui->playerbtnplay->show();
        m_ui->playerbtnplay->setEnabled(true);
        m_ui->playerbtnpause->hide();
        m_ui->playerbtnpause->setEnabled(false);
        m_ui->playerbtnstop->setEnabled(true);
    }
}

void PlayerWidget::OnSliderPressed()
{
    m_dragging = true;
}

void PlayerWidget::OnSliderReleased()
{
    m_dragging = false;
}

void PlayerWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The engine is asked to redraw into the grid's window at its new size.
    if (m_player)
        LxPlayerRefresh(m_player, GridWindow(), 0);
}

void PlayerWidget::ApplyDisplayScale()
{
    if (m_player)
        NeltaUtility::SetDisplayScale(m_player);
}

int PlayerWidget::OnPlayerSignal(void* context, unsigned code, void* sender, void*, void*)
{
    // Runs on the engine's thread, so it only compares the sender and emits; the queued connection
    // moves the stop to the widget's thread.
    auto* widget = static_cast<PlayerWidget*>(context);
    if (code == LXEVENT_PLAY_END && sender == widget->m_player)
        emit widget->OnSignalStopPlay();
    return 0;
}

int PlayerWidget::OnSettingsSignal(void* context, unsigned code, void*, void*, void*)
{
    // Committed on the settings page's thread; the player is only touched on the widget's own.
    auto* widget = static_cast<PlayerWidget*>(context);
    // Only saving settings page 3 reapplies the display scale; ApplyDisplayScale skips a widget
    // that has no player.
    if (code == kVideoSettingsPage)
        QMetaObject::invokeMethod(
            widget, [widget] { widget->ApplyDisplayScale(); }, Qt::QueuedConnection);
    return 0;
}
