/*
 * Builds the player's frameless main window, creates the engine's view panel inside its play
 * widget, restores the play list and wires the controls. Engine threads reach the window only
 * through the static PanelCallback and TaskCallback. These copy what they need and emit signals
 * connected as queued, so every slot runs on the GUI thread. Kept dialogs are made on first use,
 * and the stick mode decides whether the window stays on top. Teardown runs in reverse: listeners
 * are detached and views closed before the panel and the engine core go away.
 */
#include "MainWindow.h"

#include "About.h"
#include "BackupManager.h"
#include "CLxStreamLogin.h"
#include "DialogTip.h"
#include "DownloadManager.h"
#include "ILxCallback.h"
#include "LxBase.h"
#include "LxCore.h"
#include "LxSysWriteFailure.h"
#include "MainWindowForm.h"
#include "MissingFiles.h"
#include "NeltaDebug.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerRules.h"
#include "Setting.h"
#include "SliderFill.h"
#include "WindowDragger.h"

#include <QDesktopWidget>
#include <QElapsedTimer>
#include <QScreen>

namespace
{
// The window has no title bar; OnStickSel adds the stay-on-top hint to these flags when it is
// needed.
constexpr Qt::WindowFlags kNormalFlags =
    Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

// The kept dialogs are built when first opened, so that none of them holds the window's first paint back.
template <class Dialog> Dialog* KeptDialog(Dialog*& dialog, QWidget* parent)
{
    // The dialog is built once per pointer and kept; later calls return the same hidden dialog.
    if (!dialog) {
        dialog = new Dialog(parent);
        dialog->setModal(true);
        dialog->hide();
    }
    return dialog;
}
} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowFlags(kNormalFlags);
    // the form's size where the screen has room for it, else the screen's room (a 1024 x 600 screen, a panel)
    if (const QScreen* shown = screen())
        resize(size().boundedTo(shown->availableGeometry().size()));
    // InitControls runs before the panel exists, and through OnStickSel it already shows the
    // window.
    InitControls();
    CPlayControler* pc = CPlayControler::GetInstance();
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    pc->CoreInitialize();
    // The panel draws into the native window of the play widget.
    pc->PanelCreate(&m_panel, reinterpret_cast<LXHANDLE>(ui->widgetPlayWindow->winId()), kPlayerViews, 16, 0, nullptr,
                    nullptr);
    int back = 0, border = 0, sel = 0;
    config->GetViewColors(&back, &border, &sel);
    pc->SetColor(m_panel, unsigned(back), unsigned(border), unsigned(sel));
    pc->ViewNum(m_panel, 1);
    pc->SetVideolostLogo(m_panel, 0, QDir::fromNativeSeparators(config->m_singleViewPicture).toUtf8().constData());
    pc->EnableRightClickSelectView(m_panel, -1, 1);
    pc->SetVolume(m_panel, 50);
    // One monotonic clock for the whole process, started on the first call; each call returns the
    // milliseconds since then.
    m_nowMs = [] {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return clock.elapsed();
    };
    // The watcher reports files that have gone missing, and the window marks them in the list.
    m_missingFiles = std::make_unique<MissingFiles>(this, [this](const QStringList& gone) { MarkGoneFiles(gone); });
    RestorePlayList();
    NoticeDamagedFiles();
    NoticeKeptFiles();

    connect(this, &MainWindow::onViewSel, this, &MainWindow::OnViewWindowSel);
    connect(this, &MainWindow::onRightViewSel, this, &MainWindow::OnViewRightSel);
    connect(ui->sliderVoice, &QSlider::valueChanged, this, &MainWindow::OnSliderVoiceValueChanged);
    connect(ui->m_playfileList, &PlayListWidget::deleteItem, this, &MainWindow::OnItemDeleted);
    // engine threads emit these three: the slots run on the GUI thread
    connect(this, &MainWindow::onCutDone, this, &MainWindow::OnCutDone, Qt::QueuedConnection);
    connect(this, &MainWindow::onHandoffFile, this, &MainWindow::OnPlayfileHandoff, Qt::QueuedConnection);
    connect(this, &MainWindow::onLoginResult, this, &MainWindow::OnLoginResult, Qt::QueuedConnection);
    connect(this, &MainWindow::onFileFailed, this, &MainWindow::OnFileFailed, Qt::QueuedConnection);
    connect(this, &MainWindow::onStreamLost, this, &MainWindow::OnStreamLost, Qt::QueuedConnection);
    connect(this, &MainWindow::onStreamRefused, this, &MainWindow::OnStreamRefused, Qt::QueuedConnection);
    // Fires once a second with coarse accuracy; the destructor kills it by this id.
    m_timerId = startTimer(1000, Qt::CoarseTimer);
    m_panelListener = std::make_unique<ILxCallback>(this, &MainWindow::PanelCallback);
    // CloseView in the destructor gets this raw pointer, and the unique_ptr keeps the listener
    // alive as long as the window.
    m_panelCallback = m_panelListener.get();
    m_taskCallback = std::make_unique<ILxCallback>(this, &MainWindow::TaskCallback);
}

MainWindow::~MainWindow()
{
    // The missing-files watcher goes first, so its callback cannot reach a window that is being
    // torn down.
    m_missingFiles.reset();
    // Exports outlive the window: none may report to it once it is gone.
    CDownloadManager::GetInstance()->DetachListenerEverywhere(m_taskCallback.get(),
                                                              static_cast<LxSignalProc>(&ILxCallback::OnSignal));
    killTimer(m_timerId);
    CPlayControler* pc = CPlayControler::GetInstance();
    // Each open view is closed with the window's panel listener, so the engine detaches that
    // listener.
    for (int v = 0; v < kPlayerViews; ++v)
        if (ViewState(v) & LXSTATE_OPEN)
            pc->CloseView(m_panel, v, m_panelCallback, static_cast<LxSignalProc>(&ILxCallback::OnSignal));
    // The panel is deleted before the core is invalidated, and ui goes last because the panel
    // draws in one of its widgets.
    pc->PanelDelete(m_panel);
    m_panel = nullptr;
    pc->CoreInvalidate();
    delete ui;
}

void MainWindow::CreateDialogs()
{
    m_sizeGrip = new QSizeGrip(this);
    m_sizeGrip->resize(12, 12);
    // The grip sits in the bottom-right corner, and resizeEvent moves it again on every resize.
    m_sizeGrip->move(width() - 12, height() - 12);
}

void MainWindow::InitControls()
{
    CreateDialogs();
    RetranslateTexts();
    ui->widgetSearch->hide();
    connect(ui->lineEditSearchParam, &QLineEdit::returnPressed, this, &MainWindow::on_btnSearch_clicked);
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    ui->labelAppName->setText(config->m_appTitle);
    setWindowTitle(config->m_appTitle);
    EnablePlayButtons(false);
    ui->btnPlayorPause->setCheckable(true);
    ui->btnVoice->setCheckable(true);
    ui->btnHide->setCheckable(true);
    ui->sliderProgress->setMinimum(0);
    ui->sliderVoice->setRange(0, 100);
    ui->sliderVoice->setValue(50);
    ui->sliderVoice->setToolTip(QStringLiteral("50%"));
    ui->sliderVoice->setToolTipDuration(10000);
    // These dynamic properties are style-sheet selectors; Repolish changes them later.
    ui->btnListMode->setProperty("ListMode", "Singel");
    ui->btnStick->setProperty("Stick", "nerver");
    ui->btnSplit->setProperty("SplitWindow", "one");
    m_stickMode = uint32_t(config->m_stick);
    // OnStickSel applies the stored mode's window flags and shows the window if it is not visible
    // yet.
    OnStickSel(m_stickMode);
    setAcceptDrops(true);
    ui->sliderProgress->installEventFilter(this);
    ui->m_playfileList->installEventFilter(this);
    // Space and the arrows act on the views from the start, not on the first button of the window
    ui->m_playfileList->setFocus();
    SliderFill::Install(ui->sliderProgress);
    SliderFill::Install(ui->sliderVoice);
    // a slider draws no frame of its own: the skin's focus frame is drawn as its styled background
    ui->sliderVoice->setAttribute(Qt::WA_StyledBackground);
    auto* dragger = new INFRA::WindowDragger(this, ui->widgetTittle);
    // A double click on the title bar maximizes or restores the window.
    dragger->SetDoubleClickArea(ui->widgetTittle, [this] { ToggleMaximized(); });
}

int MainWindow::PanelCallback(void* context, unsigned code, void* sender, void* param1, void*)
{
    auto* window = static_cast<MainWindow*>(context);
    // Called from engine threads with the window as context; a missing sender or context is
    // ignored.
    if (!sender || !window)
        return 0;
    if (code == LXEVENT_FILE_CHANGED) {
        const int view = window->FindViewByPlayer(window->m_panel, sender);
        const auto* event = static_cast<const CLxPlayFileEvent*>(param1);
        // Events from a player that is in no view of this panel, or that carry no URI, are
        // dropped.
        if (view < 0 || !event || !event->fileDesc || !*event->fileDesc->GetURI())
            return 0;
        QString url;
        // The URI is converted from the local 8-bit code page before it crosses threads as a
        // QString.
        CPlayerConfig::FromLocal8Bit(event->fileDesc->GetURI(), url);
        emit window->onHandoffFile(view, url);
    } else if (code == LXEVENT_LOGIN_RESULT) {
        NELTA_LOG(NELTA_DBG_DETAIL, "login result");
        const auto* login = static_cast<const CLxStreamLogin*>(param1);
        // The view is looked up only when there is a login to report; without one, the event is
        // dropped.
        const int view = login ? window->FindViewByPlayer(window->m_panel, sender) : -1;
        if (view < 0)
            return 0;
        // The playback handler sees the login event before the queued result is emitted.
        PlaybackEvent(window, code, sender, param1);
        emit window->onLoginResult(view, QString::fromLatin1(login->GetUrl().GetText()), uint(login->GetLoginError()));
    } else {
        PlaybackEvent(window, code, sender, param1);
    }
    return 0;
}

int MainWindow::TaskCallback(void* context, unsigned code, void* sender, void* param1, void* param2)
{
    // GUI thread: the queue hands results over there, and the window detaches from every export as it goes.
    auto* window = static_cast<MainWindow*>(context);
    if (!sender || !window)
        return 0;
    auto* task = static_cast<CLxDownload*>(sender);
    // The window detaches on the first result, so each export reports to it only once.
    CDownloadManager::GetInstance()->DetachListener(task, window->m_taskCallback.get(),
                                                    static_cast<LxSignalProc>(&ILxCallback::OnSignal));
    // copies: the task may be gone when the queued slot runs
    const QByteArray src(param1 ? static_cast<const char*>(param1) : "");
    const QByteArray path(param2 ? static_cast<const char*>(param2) : "");
    emit window->onCutDone(code, src, path);
    return 0;
}

void MainWindow::ToggleMaximized()
{
    // The selected view is read before the state change, and its info line is redrawn after it.
    const int view = CPlayControler::GetInstance()->GetSelectView(m_panel);
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    UpdateInfoLine(view);
}

void MainWindow::on_btnMax_clicked()
{
    ToggleMaximized();
}

void MainWindow::on_btnMin_clicked()
{
    showMinimized();
}

void MainWindow::on_btnClose_clicked()
{
    if (!CPlayerConfig::GetInstance()->Save()) {
        // What was on disk stays; the operator decides whether to leave without the new settings.
        DialogTip tip(tr("tip"),
                      LxSys::WithWriteFailure(tr("save_settings_failed"), CPlayerConfig::GetInstance()->SaveError()),
                      this, 0, 0);
        // Any answer other than accept keeps the window open.
        if (tip.exec() != 1)
            return;
    }
    close();
}

void MainWindow::on_btnFullScreen_clicked()
{
    CPlayControler::GetInstance()->SetFullScreen(m_panel, 1);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The engine panel follows the play widget's size, in pixels.
    CPlayControler::GetInstance()->SetSize(m_panel, ui->widgetPlayWindow->width(), ui->widgetPlayWindow->height());
    if (m_sizeGrip)
        m_sizeGrip->move(width() - m_sizeGrip->width(), height() - m_sizeGrip->height());
}

void MainWindow::showEvent(QShowEvent* event)
{
    setAttribute(Qt::WA_Mapped);
    QMainWindow::showEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    // Texts that are set in code are set again when the language changes.
    if (event->type() == QEvent::LanguageChange)
        RetranslateTexts();
    QMainWindow::changeEvent(event);
}

void MainWindow::on_btnHide_clicked()
{
    CPlayControler* pc = CPlayControler::GetInstance();
    if (ui->widgetList->isVisible()) {
        ui->widgetList->hide();
        // With the list hidden, the panel gets the full width of the window.
        pc->SetSize(m_panel, width(), ui->widgetPlayWindow->height());
        ui->btnHide->setChecked(true);
        ui->btnHide->setToolTip(tr("play_list_spread"));
    } else {
        ui->widgetList->show();
        pc->SetSize(m_panel, ui->widgetPlayWindow->width(), ui->widgetPlayWindow->height());
        ui->btnHide->setChecked(false);
        ui->btnHide->setToolTip(tr("play_list_hide"));
    }
}

void MainWindow::Repolish(QWidget* widget, const char* property, const char* value)
{
    widget->setProperty(property, QString::fromLatin1(value));
    // Unpolish and polish make style-sheet rules keyed on the new property value take effect.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void MainWindow::on_btnStick_clicked()
{
    // Cycles the mode value modulo 3; OnStickSel maps any value other than the always and playing
    // modes to never.
    OnStickSel((m_stickMode + 1) % 3);
}

void MainWindow::OnStickSel(uint stick)
{
    const char* key = "stick_never";
    const char* look = "nerver";
    Qt::WindowFlags flags = kNormalFlags;
    m_stickMode = kStickNever;
    if (stick == kStickAlways) {
        m_stickMode = stick;
        key = "stick_always";
        look = "always";
    } else if (stick == kStickPlaying) {
        m_stickMode = stick;
        key = "stick_playing";
        look = "play";
    }
    // KeepOnTop weighs the mode against the views that are playing now.
    if (KeepOnTop(m_stickMode, PlayingViews()))
        flags |= Qt::WindowStaysOnTopHint;
    ui->btnStick->setToolTip(tr(key));
    Repolish(ui->btnStick, "Stick", look);
    // setWindowFlags hides a window, so show() must follow; both run only when the flags differ or
    // the window is not shown yet.
    if (windowFlags() != flags || !isVisible()) {
        setAttribute(Qt::WA_WState_Hidden);
        setWindowFlags(flags);
        show();
        setAttribute(Qt::WA_WState_Hidden, false);
    }
    CPlayerConfig::GetInstance()->m_stick = int(stick);
}

void MainWindow::on_btnBasicMenu_clicked()
{
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    // The menu deletes itself once it closes, so each click builds a fresh one.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QMenu* lang = menu->addMenu(tr("language"));
    for (const QString& name : config->m_languageNames) {
        QAction* a = lang->addAction(name);
        a->setCheckable(true);
        a->setChecked(name == config->m_language);
        // An empty name keeps its action, but the action is hidden.
        a->setVisible(!name.isEmpty());
    }
    menu->addAction(tr("setting"));
    menu->addAction(tr("about"));
    connect(menu, &QMenu::triggered, this, &MainWindow::OnMenuBasicTriggered);
    connect(lang, &QMenu::triggered, this, &MainWindow::OnMenuLangTriggered);
    // The menu opens below the button's left edge.
    menu->popup(ui->btnBasicMenu->mapToGlobal(ui->btnBasicMenu->rect().bottomLeft()));
}

void MainWindow::OnMenuBasicTriggered(QAction* action)
{
    QDialog* dialog = nullptr;
    // Actions are matched by their translated text.
    if (action->text() == tr("setting")) {
        // The connect happens only when the dialog is first made, so onStickSel is never connected
        // twice.
        if (!m_setting)
            connect(KeptDialog(m_setting, this), &Setting::onStickSel, this, &MainWindow::OnStickSel);
        dialog = m_setting;
    } else if (action->text() == tr("about")) {
        if (!m_about)
            KeptDialog(m_about, this)->resize(310, 190);
        dialog = m_about;
    }
    // A dialog that is already shown is left where it is.
    if (dialog && !dialog->isVisible()) {
        CenterDialog(dialog);
        dialog->show();
    }
}

void MainWindow::OnMenuLangTriggered(QAction* action)
{
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    // A name that is not found gives -1, which qMax turns into row 0.
    const int row = qMax(0, config->m_languageNames.lastIndexOf(action->text()));
    const QString name = config->m_languageNames.value(row);
    // Choosing the current language does nothing.
    if (name == config->m_language)
        return;
    if (!config->InstallLanguage(name))
        PlayerDialog::ShowNotice(this, tr("tip"), tr("language_missing"));
}

void MainWindow::OnBackupManagerClicked()
{
    QDialog* dialog = KeptDialog(m_backupManager, this);
    if (!dialog->isVisible()) {
        CenterDialog(dialog);
        dialog->show();
    }
}

void MainWindow::CenterDialog(QWidget* dialog)
{
    if (!dialog)
        return;
    // The dialog starts centred on the window, in global coordinates.
    QPoint p = mapToGlobal(QPoint((width() - dialog->width()) / 2, (height() - dialog->height()) / 2));
    // Kept 20 pixels off the screen's edges (60 off its foot) where it fits so, else on the screen; where the
    // dialog is taller than the screen (a small one), its title bar stays in sight.
    const QScreen* shown = screen();
    const QRect screenRoom = shown ? shown->availableGeometry() : QApplication::desktop()->availableGeometry(this);
    const QRect margins = screenRoom.adjusted(20, 20, -20, -60);
    // place(at, length, first, last) clamps the start so that the span fits within first..last;
    // when it cannot fit, the first edge wins.
    const auto place = [](int at, int length, int first, int last) { return qMax(first, qMin(at, last + 1 - length)); };
    const bool wideRoom = dialog->width() <= margins.width();
    const bool tallRoom = dialog->height() <= margins.height();
    const int x = wideRoom ? place(p.x(), dialog->width(), margins.left(), margins.right())
                           : place(p.x(), dialog->width(), screenRoom.left(), screenRoom.right());
    // A 1024 x 600 screen at the origin gives margins with top 20 and bottom 539, a height of 520.
    // A dialog 700 high fails tallRoom, so y = max(0, min(y, 599 + 1 - 700)) = 0, and its top
    // stays on screen.
    const int y = tallRoom ? place(p.y(), dialog->height(), margins.top(), margins.bottom())
                           : place(p.y(), dialog->height(), screenRoom.top(), screenRoom.bottom());
    dialog->move(x, y);
}
