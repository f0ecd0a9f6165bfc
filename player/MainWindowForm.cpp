/*
 * Builds the main window's widget tree in code: a title bar across the top, then a main area with
 * the play list column on the left and the play area on the right (view host, information line,
 * progress row, control row). The helpers in the anonymous namespace create buttons, spacers,
 * layouts and widgets with an object name already set. Those names matter beyond styling, because
 * setupUi ends with connectSlotsByName, which ties each on_<name>_<signal> slot of the window to
 * the widget of that name. retranslateUi writes into labels and buttons that setupUi creates, so
 * setupUi must run first; it calls retranslateUi itself once the tree is complete.
 */
#include "MainWindowForm.h"

#include "PlayListWidget.h"

namespace
{

// A square button: minimum and maximum are pinned to the same value, so the layout can never
// stretch it (size 42 gives exactly 42×42). The object name is what connectSlotsByName matches
// slot names such as on_btnStop_clicked against.
QPushButton* Button(QWidget* parent, const char* name, int size, bool flat = true)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(size, size);
    b->setMaximumSize(size, size);
    b->setFlat(flat);
    return b;
}

// A horizontal gap w pixels wide with a height hint of 20; h decides whether it stays a fixed gap
// (Fixed) or soaks up spare width and pushes its neighbours apart (Expanding).
QSpacerItem* Spacer(int w, QSizePolicy::Policy h)
{
    return new QSpacerItem(w, 20, h, QSizePolicy::Minimum);
}

// Constructing the layout with a parent widget installs it as that widget's layout. Spacing and
// margins default to zero, so children sit edge to edge unless the caller asks otherwise.
template <class L> L* Layout(QWidget* parent, const char* name, int spacing = 0, QMargins m = QMargins())
{
    auto* l = new L(parent);
    l->setObjectName(QLatin1String(name));
    l->setSpacing(spacing);
    l->setContentsMargins(m);
    return l;
}

// Made without a parent, so it belongs to nothing until addLayout places it inside an outer
// layout.
template <class L> L* SubLayout(const char* name, int spacing = 0, QMargins m = QMargins())
{
    auto* l = new L();
    l->setObjectName(QLatin1String(name));
    l->setSpacing(spacing);
    l->setContentsMargins(m);
    return l;
}

QWidget* Widget(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

void Ui_MainWindow::setupUi(QMainWindow* window)
{
    // A name the caller already gave the window is kept; only an unnamed window gets one.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    // The start size equals the minimum, so the window opens at its smallest allowed size. The
    // width 1040 matches the list column's fixed 240 plus the play window's minimum of 800.
    window->resize(1040, 624);
    window->setMinimumSize(1040, 624);
    window->setLayoutDirection(Qt::LeftToRight);
    centralWidget = Widget(window, "centralWidget");
    verticalLayout_3 = Layout<QVBoxLayout>(centralWidget, "verticalLayout_3");

    widgetTittle = Widget(centralWidget, "widgetTittle");
    widgetTittle->setMinimumHeight(36);
    horizontalLayout_4 = Layout<QHBoxLayout>(widgetTittle, "horizontalLayout_4");
    // Made without a parent; it becomes part of the title bar only at the addLayout call below.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(5);
    {
        // left and right margins are the form's; top and bottom keep the style's default
        int l, t, r, b;
        // Reading the current margins first keeps the top and bottom values the style supplies,
        // while the left and right values are replaced.
        horizontalLayout->getContentsMargins(&l, &t, &r, &b);
        horizontalLayout->setContentsMargins(10, t, 3, b);
    }
    labelLogo = new QLabel(widgetTittle);
    labelLogo->setObjectName(QStringLiteral("labelLogo"));
    labelLogo->setFixedSize(26, 26);
    labelAppName = new QLabel(widgetTittle);
    labelAppName->setObjectName(QStringLiteral("labelAppName"));
    labelAppName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    btnBasicMenu = Button(widgetTittle, "btnBasicMenu", 20);
    btnBasicMenu->setFocusPolicy(Qt::NoFocus);
    btnBasicMenu->setAutoDefault(true);
    btnStick = Button(widgetTittle, "btnStick", 20);
    btnMin = Button(widgetTittle, "btnMin", 20);
    btnMax = Button(widgetTittle, "btnMax", 20);
    btnClose = Button(widgetTittle, "btnClose", 20);
    // With NoFocus, clicking these buttons leaves keyboard focus wherever it was.
    for (QPushButton* b : {btnMin, btnMax, btnClose}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(true);
    }
    horizontalLayout->addWidget(labelLogo);
    horizontalLayout->addWidget(labelAppName);
    // The order of the addWidget calls is the left-to-right order on screen.
    for (QPushButton* b : {btnBasicMenu, btnStick, btnMin, btnMax, btnClose})
        horizontalLayout->addWidget(b);
    horizontalLayout_4->addLayout(horizontalLayout);
    verticalLayout_3->addWidget(widgetTittle);

    widgetMain = Widget(centralWidget, "widgetMain");
    horizontalLayout_15 = Layout<QHBoxLayout>(widgetMain, "horizontalLayout_15");
    widgetList = Widget(widgetMain, "widgetList");
    widgetList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // With the minimum and maximum width both 240, the column's Expanding policy can only take
    // effect vertically.
    widgetList->setMinimumSize(240, 560);
    widgetList->setMaximumWidth(240);
    verticalLayout_2 = Layout<QVBoxLayout>(widgetList, "verticalLayout_2");
    widgetPlayListTittle = Widget(widgetList, "widgetPlayListTittle");
    widgetPlayListTittle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    widgetPlayListTittle->setMinimumHeight(30);
    horizontalLayout_3 = Layout<QHBoxLayout>(widgetPlayListTittle, "horizontalLayout_3", 0, QMargins(0, 0, 18, 0));
    horizontalLayout_3->addItem(Spacer(10, QSizePolicy::Fixed));
    labelListName = new QLabel(widgetPlayListTittle);
    labelListName->setObjectName(QStringLiteral("labelListName"));
    horizontalLayout_3->addWidget(labelListName);
    // This expanding spacer pushes the add button group to the right end of the list's title row.
    horizontalLayout_3->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2 = SubLayout<QHBoxLayout>("horizontalLayout_2", 6);
    btnAddFiles = Button(widgetPlayListTittle, "btnAddFiles", 20);
    btnAddFiles->setAutoDefault(true);
    horizontalLayout_2->addWidget(btnAddFiles);
    horizontalLayout_3->addLayout(horizontalLayout_2);
    verticalLayout_2->addWidget(widgetPlayListTittle);
    // ExtendedSelection lets several rows be selected with Ctrl and Shift. CustomContextMenu makes
    // a right click emit customContextMenuRequested, which connectSlotsByName routes to
    // on_m_playfileList_customContextMenuRequested.
    m_playfileList = new PlayListWidget(widgetList);
    m_playfileList->setObjectName(QStringLiteral("m_playfileList"));
    m_playfileList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_playfileList->setFrameShape(QFrame::NoFrame);
    m_playfileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalLayout_2->addWidget(m_playfileList);
    widgetSearch = Widget(widgetList, "widgetSearch");
    widgetSearch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    widgetSearch->setMinimumHeight(60);
    verticalLayout_4 = Layout<QVBoxLayout>(widgetSearch, "verticalLayout_4", 2, QMargins(6, 8, 6, 6));
    labelSearchName = new QLabel(widgetSearch);
    labelSearchName->setObjectName(QStringLiteral("labelSearchName"));
    verticalLayout_4->addWidget(labelSearchName);
    horizontalLayout_16 = SubLayout<QHBoxLayout>("horizontalLayout_16", 5);
    lineEditSearchParam = new QLineEdit(widgetSearch);
    lineEditSearchParam->setObjectName(QStringLiteral("lineEditSearchParam"));
    btnSearch = new QPushButton(widgetSearch);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setFlat(true);
    horizontalLayout_16->addWidget(lineEditSearchParam);
    horizontalLayout_16->addWidget(btnSearch);
    verticalLayout_4->addLayout(horizontalLayout_16);
    verticalLayout_2->addWidget(widgetSearch);
    widgetListOperate = Widget(widgetList, "widgetListOperate");
    widgetListOperate->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    widgetListOperate->setMinimumHeight(48);
    horizontalLayout_5 = Layout<QHBoxLayout>(widgetListOperate, "horizontalLayout_5", 6, QMargins(0, 0, 0, 14));
    btnClearList = Button(widgetListOperate, "btnClearList", 20);
    btnClearList->setAutoDefault(true);
    btnListMode = Button(widgetListOperate, "btnListMode", 20);
    btnFilter = Button(widgetListOperate, "btnFilter", 20);
    btnFilter->setAutoDefault(true);
    horizontalLayout_5->addWidget(btnClearList);
    horizontalLayout_5->addWidget(btnListMode);
    horizontalLayout_5->addWidget(btnFilter);
    verticalLayout_2->addWidget(widgetListOperate);
    horizontalLayout_15->addWidget(widgetList);

    widgetPlay = Widget(widgetMain, "widgetPlay");
    verticalLayout = Layout<QVBoxLayout>(widgetPlay, "verticalLayout");
    widgetPlayWindow = Widget(widgetPlay, "widgetPlayWindow");
    widgetPlayWindow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The area that hosts the views never shrinks below 800×485, and it takes all the spare space
    // because of its Expanding policy.
    widgetPlayWindow->setMinimumSize(800, 485);
    horizontalLayout_9 = Layout<QHBoxLayout>(widgetPlayWindow, "horizontalLayout_9", 6, QMargins(11, 11, 11, 11));
    verticalLayout->addWidget(widgetPlayWindow);
    widgetPlayInfo = Widget(widgetPlay, "widgetPlayInfo");
    widgetPlayInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The information line has a fixed height of 20. The fixed spacers of 12 and 75 on either side
    // of the label set where its text starts and where it stops.
    widgetPlayInfo->setFixedHeight(20);
    horizontalLayout_7 = Layout<QHBoxLayout>(widgetPlayInfo, "horizontalLayout_7");
    horizontalLayout_7->addItem(Spacer(12, QSizePolicy::Fixed));
    labelFileInfo = new QLabel(widgetPlayInfo);
    labelFileInfo->setObjectName(QStringLiteral("labelFileInfo"));
    labelFileInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The text can be selected with the mouse and its links can be clicked, but it cannot be
    // edited.
    labelFileInfo->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
    horizontalLayout_7->addWidget(labelFileInfo);
    horizontalLayout_7->addItem(Spacer(75, QSizePolicy::Fixed));
    // Puts the label on top of its siblings in the stacking order.
    labelFileInfo->raise();
    verticalLayout->addWidget(widgetPlayInfo);
    widgetProgress = Widget(widgetPlay, "widgetProgress");
    widgetProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    widgetProgress->setMaximumHeight(32);
    horizontalLayout_6 = Layout<QHBoxLayout>(widgetProgress, "horizontalLayout_6");
    horizontalLayout_6->addItem(Spacer(12, QSizePolicy::Fixed));
    labelProgressS = new QLabel(widgetProgress);
    labelProgressS->setObjectName(QStringLiteral("labelProgressS"));
    horizontalLayout_6->addWidget(labelProgressS);
    horizontalLayout_6->addItem(Spacer(15, QSizePolicy::Fixed));
    sliderProgress = new QSlider(Qt::Horizontal, widgetProgress);
    sliderProgress->setObjectName(QStringLiteral("sliderProgress"));
    horizontalLayout_6->addWidget(sliderProgress);
    horizontalLayout_6->addItem(Spacer(15, QSizePolicy::Fixed));
    labelProgressE = new QLabel(widgetProgress);
    labelProgressE->setObjectName(QStringLiteral("labelProgressE"));
    horizontalLayout_6->addWidget(labelProgressE);
    horizontalLayout_6->addItem(Spacer(12, QSizePolicy::Fixed));
    verticalLayout->addWidget(widgetProgress);
    widgetControl = Widget(widgetPlay, "widgetControl");
    widgetControl->setFixedHeight(50);
    // The 5-pixel bottom margin lifts the control row off the window's lower edge.
    horizontalLayout_13 = Layout<QHBoxLayout>(widgetControl, "horizontalLayout_13", 0, QMargins(0, 0, 0, 5));
    horizontalLayout_13->addItem(Spacer(12, QSizePolicy::Fixed));
    horizontalLayout_11 = SubLayout<QHBoxLayout>("horizontalLayout_11", 2);
    btnHide = Button(widgetControl, "btnHide", 20);
    horizontalLayout_11->addWidget(btnHide);
    horizontalLayout_11->addItem(Spacer(20, QSizePolicy::Fixed));
    horizontalLayout_13->addLayout(horizontalLayout_11);
    // Together with the matching expanding spacer after the transport buttons, this keeps the
    // playback group centred between the hide button and the tool group on the right.
    horizontalLayout_13->addItem(Spacer(40, QSizePolicy::Expanding));
    horizontalLayout_12 = SubLayout<QHBoxLayout>("horizontalLayout_12", 10);
    // The playback buttons are 42 pixels square, against 20 for the tool buttons.
    btnSlower = Button(widgetControl, "btnSlower", 42);
    btnPlayorPause = Button(widgetControl, "btnPlayorPause", 42);
    btnStop = Button(widgetControl, "btnStop", 42);
    btnFrame = Button(widgetControl, "btnFrame", 42);
    btnFaster = Button(widgetControl, "btnFaster", 42);
    for (QPushButton* b : {btnSlower, btnPlayorPause, btnStop, btnFrame, btnFaster})
        horizontalLayout_12->addWidget(b);
    horizontalLayout_13->addLayout(horizontalLayout_12);
    horizontalLayout_13->addItem(Spacer(40, QSizePolicy::Expanding));
    horizontalLayout_8 = SubLayout<QHBoxLayout>("horizontalLayout_8", 6);
    btnCut = Button(widgetControl, "btnCut", 20);
    btnCut->setFocusPolicy(Qt::NoFocus);
    // Checkable, so the cut button stays down between clicks and shows its toggled state.
    btnCut->setCheckable(true);
    btnCut->setAutoDefault(true);
    btnSnap = Button(widgetControl, "btnSnap", 20);
    btnSnap->setFocusPolicy(Qt::NoFocus);
    btnSnap->setAutoDefault(true);
    btnFullScreen = Button(widgetControl, "btnFullScreen", 20);
    btnSplit = Button(widgetControl, "btnSplit", 20);
    btnVoice = Button(widgetControl, "btnVoice", 20);
    sliderVoice = new QSlider(Qt::Horizontal, widgetControl);
    sliderVoice->setObjectName(QStringLiteral("sliderVoice"));
    // A fixed 70-pixel width keeps the volume slider from taking width away from the spacers.
    sliderVoice->setFixedWidth(70);
    for (QPushButton* b : {btnCut, btnSnap, btnFullScreen, btnSplit, btnVoice})
        horizontalLayout_8->addWidget(b);
    horizontalLayout_8->addWidget(sliderVoice);
    horizontalLayout_13->addLayout(horizontalLayout_8);
    horizontalLayout_13->addItem(Spacer(12, QSizePolicy::Fixed));
    verticalLayout->addWidget(widgetControl);
    horizontalLayout_15->addWidget(widgetPlay);
    verticalLayout_3->addWidget(widgetMain);

    // The window takes ownership of centralWidget, and with it of every widget and layout created
    // above.
    window->setCentralWidget(centralWidget);
    // Texts are set once here, before the slots are connected.
    retranslateUi(window);
    // This must stay last, after every named widget exists. Renaming an object or a slot silently
    // unhooks the pair.
    QMetaObject::connectSlotsByName(window);
}

void Ui_MainWindow::retranslateUi(QMainWindow* window)
{
    // Each lookup uses the "MainWindow" context, so calling retranslateUi again after another
    // translator is installed rewrites these texts. Only the texts set in this method are
    // refreshed that way.
    auto tr = [](const char* key) { return QCoreApplication::translate("MainWindow", key); };
    window->setWindowTitle(tr("Harvo"));
    labelLogo->setText(QString());
    labelAppName->setText(QString());
    btnBasicMenu->setToolTip(tr("Menu"));
    btnSnap->setToolTip(tr("Menu"));
    btnMin->setToolTip(tr("Min"));
    btnMax->setToolTip(tr("Max"));
    btnClose->setToolTip(tr("Close"));
    labelListName->setText(tr("Playlist"));
    // Both ends of the progress row start at zero, shown in hours:minutes:seconds form.
    labelProgressS->setText(tr("00:00:00"));
    labelProgressE->setText(tr("00:00:00"));
}
