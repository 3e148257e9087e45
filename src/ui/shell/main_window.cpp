/*
 * Builds the main window's widgets and keeps them in step with one state. ApplyWindowMode records
 * the mode and the connected flag, sets the visibility, size and enabled state of the menus,
 * buttons and panels from them, and then updates the status bar. The tree's current item decides
 * which table's editor the editor panel shows, and the editor of the item being left is hidden
 * first. The constructor registers this window as frm_main, as the operation-status sink and as
 * the window-mode hook; the destructor undoes each of these only while it still points here.
 * Closing waits for a running check and asks about unsaved changes first.
 */
#include "ui/shell/main_window.h"

#include "core/network_port.h"
#include "core/stored_settings.h"
#include "core/work_folders.h"
#include "mail/report_model.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_table.h"
#include "model/table_editors.h"
#include "tables/lx_mailaccess_base.h"
#include "ui/editors/ted_empty.h"
#include "ui/kit/images.h"
#include "ui/kit/lx_treeview.h"
#include "ui/kit/operation_status.h"
#include "ui/mail/auto_mode_panel.h"
#include "ui/shell/auto_check_runner.h"
#include "ui/shell/device_connection.h"
#include "ui/shell/editor_panel.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The main window itself: its menus, tool bar, tree, editor panel and status bar, the window
// modes and closing. Start-up (main_window_startup.cpp) and the command families live beside
// it: the mailbox base
// (mailbox_base_commands.cpp), the connection (connection_commands.cpp), automatic mode
// (auto_mode_commands.cpp), the notification-area icon (tray_icon.cpp), the settings dialogs
// (settings_dialog_commands.cpp), the settings base (settings_base_commands.cpp), service mode
// (service_mode.cpp) and the device tools (DeviceToolsCommands).

Tfrm_main* frm_main = nullptr;

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Shared by mn_Connect, mn_Disconnect and bt_Connect; the button's hint switches between the two
// with the connected flag.
const char* const kHintConnect = "Подключиться к устройству";
const char* const kHintDisconnect = "Отключиться от устройства";

} // namespace

// The widgets are built before the status sink is installed and the first mode is applied, because
// both of those write to the status panels, menus and buttons.
Tfrm_main::Tfrm_main(const Options& options, QWidget* parent)
    : QMainWindow(parent)
    , m_options(options)
    , m_settings(std::make_unique<StoredSettings>(options.settingsFile))
    , m_report(new ReportModel(this))
{
    frm_main = this;
    setObjectName(QStringLiteral("frm_main"));
    setWindowTitle(QStringLiteral("Lirex"));
    setWindowIcon(Images::applicationIcon());
    // An empty working folder in the options falls back to the process's current directory at
    // start.
    if (m_options.workingDir.isEmpty())
        m_options.workingDir = QDir::currentPath();

    buildMenus();
    buildToolBar();
    buildCentral();
    buildStatusBar();
    buildTray();
    // From here on, device operations report to the first status panel; the destructor removes
    // this sink again.
    OperationStatus::install([this](const QString& text) { stStatus0->setText(text); });
    if (m_options.serviceMode)
        ShowServiceItems();

    // Single-shot: each timeout runs tmr_ScanTimer once, until the timer is started again.
    tmr_Scan = new QTimer(this);
    tmr_Scan->setObjectName(QStringLiteral("tmr_Scan"));
    tmr_Scan->setSingleShot(true);
    tmr_Scan->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    connect(tmr_Scan, &QTimer::timeout, this, &Tfrm_main::tmr_ScanTimer);
    // Repeating; it is stopped whenever a manual mode is applied, in the destructor and when the
    // window closes.
    tmr_OtherDevices = new QTimer(this);
    tmr_OtherDevices->setObjectName(QStringLiteral("tmr_OtherDevices"));
    connect(tmr_OtherDevices, &QTimer::timeout, this, &Tfrm_main::showOtherDevices);

    // Creation step: the working folders, the port number, the mode, the editor panels.
    if (m_options.prepareFolders) {
        // The folders are prepared only when the options ask for it, so a window made without that
        // option creates none.
        m_tempFolder = WorkFolders::PrepareTempFolder();
        m_unsentFolder = WorkFolders::PrepareUnsentFolder();
    }
    // The stored port is read before the first ApplyWindowMode, because that call's status bar
    // update displays it.
    m_settings->readPortSettings();
    // The hook that was in force before is kept, so the destructor can put it back.
    m_previousHook = WindowModeHook::install(this);
    m_connected = false;
    // The window starts with no base and not connected, so the tree panel is hidden and the
    // commands that need a base are disabled.
    ApplyWindowMode(WindowMode::NoBase, false);

    // The empty editor lives in the editor panel, which stretches it to full size. It becomes the
    // shared ed_empty only if none was set before.
    m_edEmpty = new Ted_empty(pnl_editor);
    if (!ed_empty)
        ed_empty = m_edEmpty;

    // The window keeps one fixed size. It is centred on the primary screen's available area when
    // there is a screen.
    setFixedSize(normalSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Tfrm_main::~Tfrm_main()
{
    // The timers stop first, so no timeout reaches a window that is being torn down.
    tmr_Scan->stop();
    tmr_OtherDevices->stop();
    // The tree is emptied, which hides the shown editor, before the base is released, because the
    // tree's nodes point at the base's tables.
    EmptyTree();
    m_base.reset();
    if (m_settingsShown)
        CloseSettingsBase();
    ForgetEditors();
    // The previous hook and the status sink are restored only if nothing has replaced this
    // window's own in the meantime.
    if (WindowModeHook::current() == this)
        WindowModeHook::install(m_previousHook);
    if (frm_main == this) {
        frm_main = nullptr;
        OperationStatus::install({});
    }
}

QSize Tfrm_main::normalSize() const
{
    // The client height plus the menu bar's own height; the status panel widths adjust to width
    // changes inside ApplyWindowMode.
    return QSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

QSize Tfrm_main::autoSize() const
{
    // The automatic height adds the status bar and the automatic panel's other-devices area to the
    // base height of automatic mode.
    return QSize(kAutoWidth, kAutoHeight + kStatusHeight + pnl_AutoMode->otherDevicesHeight());
}

// ---------------------------------------------------------------- building the window

QAction* Tfrm_main::addItem(QMenu* menu, const char* objectName, const char* caption, const char* hint)
{
    QAction* action = menu->addAction(U(caption));
    action->setObjectName(QLatin1String(objectName));
    // When a hint is given it becomes the status tip, which event() routes into the first status
    // panel.
    if (hint)
        action->setStatusTip(U(hint));
    return action;
}

void Tfrm_main::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    mn_File = bar->addMenu(U("Файл"));
    mn_File->setObjectName(QStringLiteral("mn_File"));
    mn_OpenMailBase = addItem(mn_File, "mn_OpenMailBase", "Открыть...", "Открыть базу почтовых ящиков");
    mn_Import = addItem(mn_File, "mn_Import", "Импортировать...",
        "Импортировать данные о почтовых ящиках из базы настроек ");
    mn_SaveMailBase = addItem(mn_File, "mn_SaveMailBase", "Сохранить", "Сохранить базу почтовых ящиков");
    mn_SaveAsMailBase = addItem(
        mn_File, "mn_SaveAsMailBase", "Сохранить как...", "Сохранить базу почтовых ящиков под другим именем");
    mn_File->addSeparator();
    mn_Exit = addItem(mn_File, "mn_Exit", "Выход", "Выход из программы");
    connect(mn_OpenMailBase, &QAction::triggered, this, &Tfrm_main::OpenBase);
    connect(mn_Import, &QAction::triggered, this, &Tfrm_main::ImportBase);
    connect(mn_SaveMailBase, &QAction::triggered, this, &Tfrm_main::SaveBase);
    connect(mn_SaveAsMailBase, &QAction::triggered, this, &Tfrm_main::SaveBaseAs);
    connect(mn_Exit, &QAction::triggered, this, &QWidget::close);

    // The settings-base editor's file menu: built, never shown.
    mn_FileOld = bar->addMenu(U("Файл(old)"));
    mn_FileOld->setObjectName(QStringLiteral("mn_FileOld"));
    mn_New = addItem(mn_FileOld, "mn_New", "Создать...", nullptr);
    mn_Open = addItem(mn_FileOld, "mn_Open", "Открыть...", nullptr);
    mn_Save = addItem(mn_FileOld, "mn_Save", "Сохранить", nullptr);
    mn_SaveAs = addItem(mn_FileOld, "mn_SaveAs", "Сохранить как ...", nullptr);
    // The settings-base save items start disabled. ApplyWindowMode enables "Сохранить как ..." for
    // any settings base shown, and "Сохранить" only while that base is unsaved.
    mn_Save->setEnabled(false);
    mn_SaveAs->setEnabled(false);
    mn_FileOld->menuAction()->setVisible(false);
    connect(mn_New, &QAction::triggered, this, &Tfrm_main::mn_NewClick);
    connect(mn_Open, &QAction::triggered, this, &Tfrm_main::mn_OpenClick);
    connect(mn_Save, &QAction::triggered, this, &Tfrm_main::mn_SaveClick);
    connect(mn_SaveAs, &QAction::triggered, this, &Tfrm_main::mn_SaveAsClick);

    mn_Link = bar->addMenu(U("Связь"));
    mn_Link->setObjectName(QStringLiteral("mn_Link"));
    mn_Connect = addItem(mn_Link, "mn_Connect", "Подключиться", kHintConnect);
    mn_Disconnect = addItem(mn_Link, "mn_Disconnect", "Отключиться", kHintDisconnect);
    // Disabled until a connect. While a base is open, ApplyWindowMode keeps it and mn_Connect
    // opposite to each other.
    mn_Disconnect->setEnabled(false);
    mn_Link->addSeparator()->setVisible(false);
    mn_Read = addItem(mn_Link, "mn_Read", "Чтение...", "Чтение настроек из устройства");
    mn_Write = addItem(mn_Link, "mn_Write", "Запись...", "Запись настроек в устройство");
    // Hidden, yet ApplyWindowMode still enables them while a base is open and the device is
    // connected.
    mn_Read->setVisible(false);
    mn_Write->setVisible(false);
    mn_Link->addSeparator()->setVisible(false);
    mn_Clock = addItem(mn_Link, "mn_Clock", "Время и дата...", "Установка времени и даты");
    mn_Clock->setVisible(false);
    mn_Link->addSeparator()->setVisible(false);
    // ApplyWindowMode enables this only while a mailbox base, not a settings base, is shown.
    mn_AutoMode = addItem(mn_Link, "mn_AutoMode", "Перейти в автоматический режим", "Автоматический режим работы");
    connect(mn_Connect, &QAction::triggered, this, &Tfrm_main::Connect);
    connect(mn_Disconnect, &QAction::triggered, this, &Tfrm_main::Disconnect);
    connect(mn_AutoMode, &QAction::triggered, this, &Tfrm_main::EnterAutoMode);

    mn_Settings = bar->addMenu(U("Настройки"));
    mn_Settings->setObjectName(QStringLiteral("mn_Settings"));
    mn_DeviceType = addItem(mn_Settings, "mn_DeviceType", "Тип устройства...", "Выбрать тип устройства");
    mn_ComPort = addItem(mn_Settings, "mn_ComPort", "COM порт...", "Выбрать COM порт");
    mn_Settings->addSeparator();
    mn_AutoModeSettings = addItem(mn_Settings, "mn_AutoModeSettings", "Автоматический режим...",
        "Настройки автоматического режима работы");
    mn_EmailSettings = addItem(
        mn_Settings, "mn_EmailSettings", "Настройки e-mail...", "Настройка отправки сообщений по эл. почте");
    connect(mn_DeviceType, &QAction::triggered, this, &Tfrm_main::mn_DeviceTypeClick);
    connect(mn_ComPort, &QAction::triggered, this, &Tfrm_main::mn_ComPortClick);
    connect(mn_AutoModeSettings, &QAction::triggered, this, &Tfrm_main::mn_AutoModeSettingsClick);
    connect(mn_EmailSettings, &QAction::triggered, this, &Tfrm_main::mn_EmailSettingsClick);

    // The device tools of the settings-base editor: built, never shown.
    mn_Tools = bar->addMenu(U("Инструменты"));
    mn_Tools->setObjectName(QStringLiteral("mn_Tools"));
    mn_Diagnostics = addItem(mn_Tools, "mn_Diagnostics", "Диагностика", "Диагностика обработки звонков");
    mn_FullReset = addItem(mn_Tools, "mn_FullReset", "Сброс настроек", nullptr);
    mn_Firmware = addItem(mn_Tools, "mn_Firmware", "Обновление прошивки", "Обновление прошивки устройства");
    // Only the menu's own entry is hidden. Its actions still get their enabled state from
    // ApplyWindowMode, because the tool commands can be run without the menu.
    mn_Tools->menuAction()->setVisible(false);
    // Their commands live in DeviceToolsCommands.

    mn_Help = bar->addMenu(U("Справка"));
    mn_Help->setObjectName(QStringLiteral("mn_Help"));
    mn_About = addItem(mn_Help, "mn_About", "О программе...", nullptr);
    connect(mn_About, &QAction::triggered, this, &Tfrm_main::mn_AboutClick);
}

void Tfrm_main::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(kToolBarHeight);
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    const auto button = [this](const char* name, const QIcon& icon, const char* hint) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setIcon(icon);
        b->setToolTip(U(hint));
        b->setStatusTip(U(hint));
        b->setAutoRaise(true);
        return b;
    };
    bt_Open = button("bt_Open", Images::openGlyph(), "Открыть базу настроек");
    bt_Save = button("bt_Save", Images::saveGlyph(), "Сохранить базу настроек");
    bt_Connect = button("bt_Connect", Images::connectGlyph(), kHintConnect);
    // Checkable, so the pressed look can show the connection; setConnectButton sets the checked
    // state from the connected flag.
    bt_Connect->setCheckable(true);
    bt_Read = button("bt_Read", Images::readGlyph(), "Чтение настроек из устройства");
    bt_Write = button("bt_Write", Images::writeGlyph(), "Запись настроек в устройство");
    ToolBar1->addWidget(bt_Open);
    ToolBar1->addWidget(bt_Save);
    ToolBar1->addSeparator();
    ToolBar1->addWidget(bt_Connect);
    ToolBar1->addWidget(bt_Read)->setVisible(false);
    ToolBar1->addWidget(bt_Write)->setVisible(false);
    connect(bt_Open, &QToolButton::clicked, this, &Tfrm_main::OpenBase);
    // Unlike the menu's save items, this button goes through SaveShownBase, so it saves whichever
    // base is shown.
    connect(bt_Save, &QToolButton::clicked, this, &Tfrm_main::SaveShownBase);
    // The click goes by m_connected, not by the checked state that the click itself has just
    // toggled.
    connect(bt_Connect, &QToolButton::clicked, this, [this] {
        if (m_connected)
            Disconnect();
        else
            Connect();
    });
    connect(bt_Read, &QToolButton::clicked, this, &Tfrm_main::bt_ReadClick);
    connect(bt_Write, &QToolButton::clicked, this, &Tfrm_main::bt_WriteClick);
}

void Tfrm_main::buildCentral()
{
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("pnl_client"));
    // The central widget has no layout. The window filters its resizes and places the overlapping
    // children itself, in layoutCentral.
    m_central->installEventFilter(this);
    setCentralWidget(m_central);

    // Image1, pnl_meedle and the automatic panel share the same area of the central widget;
    // raise() decides which one is in front.
    Image1 = new QLabel(m_central);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // The picture is drawn for the client area minus the tool bar and the status bar.
    Image1->setPixmap(Images::background(kClientWidth, kClientHeight - kToolBarHeight - kStatusHeight));

    pnl_meedle = new QWidget(m_central);
    pnl_meedle->setObjectName(QStringLiteral("pnl_meedle"));
    auto* meedleLayout = new QVBoxLayout(pnl_meedle);
    meedleLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, pnl_meedle);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    meedleLayout->addWidget(Splitter1);

    pnl_tree = new QWidget(Splitter1);
    pnl_tree->setObjectName(QStringLiteral("pnl_tree"));
    auto* treeLayout = new QVBoxLayout(pnl_tree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    lx_treeview = new LxTreeView(pnl_tree);
    treeLayout->addWidget(lx_treeview);

    // The device information group: kept 2 pixels high, so never seen.
    GroupBox1 = new QWidget(pnl_tree);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedHeight(2);
    GroupBox1->setVisible(false);
    lbl_Type = new QLabel(U("Тип устройства:"), GroupBox1);
    lbl_vType = new QLabel(GroupBox1);
    lbl_SoftVer = new QLabel(U("Версия ПО"), GroupBox1);
    lbl_vSoftVer = new QLabel(GroupBox1);
    lbl_FreeSpace = new QLabel(U("Объем своб. места в памяти:"), GroupBox1);
    lbl_vFreeSpace = new QLabel(GroupBox1);
    lbl_nDisc = new QLabel(U("Устройство не подключено"), GroupBox1);
    // The value labels start hidden, leaving only the not-connected note inside the group.
    for (QLabel* label : { lbl_Type, lbl_vType, lbl_SoftVer, lbl_vSoftVer, lbl_FreeSpace, lbl_vFreeSpace })
        label->setVisible(false);
    treeLayout->addWidget(GroupBox1);

    pnl_editor = new EditorPanel(Splitter1);
    pnl_editor->setObjectName(QStringLiteral("pnl_editor"));
    // The sizes add up to the client width: the tree is at most kClientWidth - kEditorMinWidth
    // wide, and the editor is at least kEditorMinWidth - handle wide, so tree + handle + editor at
    // these limits equals kClientWidth.
    pnl_editor->setMinimumWidth(kEditorMinWidth - Splitter1->handleWidth());
    Splitter1->addWidget(pnl_tree);
    Splitter1->addWidget(pnl_editor);
    // Extra width from a resize goes to the editor, and the tree keeps its width.
    Splitter1->setStretchFactor(1, 1);
    // The tree starts at kTreeWidth, and the editor gets the rest minus the handle.
    Splitter1->setSizes({ kTreeWidth, kClientWidth - kTreeWidth - Splitter1->handleWidth() });
    pnl_tree->setMaximumWidth(kClientWidth - kEditorMinWidth);

    // The automatic panel is created hidden and is shown only by the Automatic mode.
    pnl_AutoMode = new Tpnl_AutoMode(m_central);
    pnl_AutoMode->setReportModel(m_report);
    pnl_AutoMode->hide();
    connect(pnl_AutoMode->btn_ScanNow, &QPushButton::clicked, this, &Tfrm_main::ScanNow);
    connect(pnl_AutoMode->btn_Manual, &QPushButton::clicked, this, &Tfrm_main::LeaveAutoMode);
    // Quit goes through close(), so closeEvent's check-running and unsaved-changes steps still
    // apply.
    connect(pnl_AutoMode->btn_Quit, &QPushButton::clicked, this, &QWidget::close);

    // Every change of the current item runs treeCurrentItemChanged, which swaps the editor shown
    // in pnl_editor.
    connect(lx_treeview, &QTreeWidget::currentItemChanged, this, &Tfrm_main::treeCurrentItemChanged);
}

void Tfrm_main::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("stStatus"));
    bar->setFixedHeight(kStatusHeight);
    bar->setSizeGripEnabled(false);
    const auto panel = [bar](const char* name, int width) {
        auto* label = new QLabel(bar);
        label->setObjectName(QLatin1String(name));
        // Each panel has a fixed width; only stStatus0's width is changed later, to absorb changes
        // in window width between modes.
        label->setFixedWidth(width);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addWidget(label);
        return label;
    };
    stStatus0 = panel("stStatus0", kStatus0Width);
    stStatus1 = panel("stStatus1", kStatus1Width);
    stStatus2 = panel("stStatus2", kStatus2Width);
}

void Tfrm_main::layoutCentral()
{
    const QRect area = m_central->rect();
    Image1->setGeometry(area);
    pnl_meedle->setGeometry(area);
    // The automatic panel is placed only while it is visible; the Automatic branch of
    // ApplyWindowMode calls this again after showing it.
    if (pnl_AutoMode->isVisible())
        pnl_AutoMode->setGeometry(area);
}

bool Tfrm_main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_central && event->type() == QEvent::Resize)
        layoutCentral();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- window modes

void Tfrm_main::ApplyWindowMode(WindowMode mode, bool connected)
{
    // Busy leaves m_previousMode as it was. Any other mode stores the mode it replaces, and that
    // is Busy itself when it follows a Busy.
    if (mode != WindowMode::Busy)
        m_previousMode = m_mode;
    m_mode = mode;
    m_connected = connected;

    // usb is false without a valid model, so the COM port item is then gated only by the connected
    // flag.
    const bool usb = currentModel().isValid() && IsUsbModel();
    switch (mode) {
    case WindowMode::Editing:
    case WindowMode::Unsaved:
    case WindowMode::NoBase: {
        const bool base = mode != WindowMode::NoBase;
        // The base shown decides what its own commands may do.
        const bool mailBase = base && !m_settingsShown;
        const bool settingsBase = base && m_settingsShown;
        menuBar()->setVisible(true);
        ToolBar1->setVisible(true);
        pnl_AutoMode->hide();
        tmr_OtherDevices->stop();
        // The tree and editor are shown only when a base is open; with no base, the background
        // picture stays in view.
        pnl_meedle->setVisible(base);
        if (base)
            pnl_meedle->raise();
        if (m_autoSized) {
            // Back from automatic mode: the manual sizes and limits again.
            m_autoSized = false;
            const int oldWidth = width();
            setFixedSize(normalSize());
            // stStatus0 takes up the whole change in window width, so the other two panels keep
            // their widths. For example, a window 100 pixels narrower leaves stStatus0 100 pixels
            // narrower.
            stStatus0->setFixedWidth(stStatus0->minimumWidth() + (width() - oldWidth));
        }
        layoutCentral();

        bt_Connect->setEnabled(base);
        // Called after bt_Connect's enabled state is set, because the checked look depends on it.
        setConnectButton();
        bt_Read->setEnabled(base && connected);
        bt_Write->setEnabled(base && connected);

        mn_Connect->setEnabled(base && !connected);
        mn_Disconnect->setEnabled(base && connected);
        mn_Read->setEnabled(base && connected);
        mn_Write->setEnabled(base && connected);
        mn_Clock->setEnabled(base && connected);
        // The device tools need the device to be disconnected, and they do not depend on whether a
        // base is open.
        mn_Diagnostics->setEnabled(!connected);
        mn_Firmware->setEnabled(!connected);
        mn_FullReset->setEnabled(!connected);
        mn_New->setEnabled(true);
        mn_OpenMailBase->setEnabled(true);
        mn_Open->setEnabled(true);
        mn_SaveAsMailBase->setEnabled(mailBase);
        mn_Exit->setEnabled(true);
        mn_SaveMailBase->setEnabled(mailBase && mode == WindowMode::Unsaved);
        mn_Save->setEnabled(settingsBase && mode == WindowMode::Unsaved);
        mn_SaveAs->setEnabled(settingsBase);
        // A COM port can be chosen only for a non-USB model and only while disconnected.
        mn_ComPort->setEnabled(!usb && !connected);
        mn_DeviceType->setEnabled(!connected);
        mn_AutoMode->setEnabled(mailBase);

        bt_Open->setEnabled(true);
        // Enabled for any unsaved base, because the button saves whichever base is shown.
        bt_Save->setEnabled(mode == WindowMode::Unsaved);
        lx_treeview->setEnabled(base);
        // The wait cursor of an operation ends with the operation's own scope.
        TrayIcon->hide();
        break;
    }
    // Busy changes no widget here. The mode and the connected flag are still recorded, and the
    // import, availability and status updates below still run.
    case WindowMode::Busy:
        break;
    case WindowMode::Automatic: {
        pnl_meedle->hide();
        menuBar()->setVisible(false);
        ToolBar1->setVisible(false);
        // Sized only on the first Automatic apply. m_autoSized then stops repeated applies from
        // resizing again and tells the manual branch to restore the manual size.
        if (!m_autoSized) {
            m_autoSized = true;
            const int oldWidth = width();
            setMinimumSize(0, 0);
            setFixedSize(autoSize());
            stStatus0->setFixedWidth(stStatus0->minimumWidth() + (width() - oldWidth));
        }
        pnl_AutoMode->show();
        pnl_AutoMode->raise();
        layoutCentral();
        // The tray icon is shown only where the desktop offers a notification area; every manual
        // mode hides it again.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            TrayIcon->show();
        break;
    }
    }
    // Import stays enabled in every mode, including Busy and Automatic. DisableUnavailableCommands
    // runs after all of the above, so it can still disable what was enabled here.
    mn_Import->setEnabled(true);
    DisableUnavailableCommands();
    UpdateStatusBar();
}

void Tfrm_main::setConnectButton()
{
    // Checked only when connected and enabled, so a disabled button never looks pressed.
    bt_Connect->setChecked(m_connected && bt_Connect->isEnabled());
    const QString hint = U(m_connected ? kHintDisconnect : kHintConnect);
    bt_Connect->setToolTip(hint);
    bt_Connect->setStatusTip(hint);
}

void Tfrm_main::UpdateStatusBar()
{
    // A network port in force gives the port panel its text; otherwise it shows USB for a USB
    // model, or else the COM number, for example "COM3" for port 3. Without a valid model the
    // model panel is cleared and USB is never shown.
    const QString network = networkPortInForce(m_settings->portDevice());
    if (!currentModel().isValid()) {
        stStatus1->setText(!network.isEmpty() ? network : QStringLiteral("COM%1").arg(m_settings->comPort()));
        stStatus2->clear();
        return;
    }
    stStatus1->setText(!network.isEmpty() ? network
            : IsUsbModel()                  ? QStringLiteral("USB")
                                            : QStringLiteral("COM%1").arg(m_settings->comPort()));
    stStatus2->setText(Cp1251::toUnicode(currentModel().Caption()));
}

void Tfrm_main::setStatusHint(const QString& hint)
{
    // While a device operation runs, the panel says what is under way.
    if (!OperationStatus::current().isEmpty())
        return;
    stStatus0->setText(hint);
}

bool Tfrm_main::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        setStatusHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------- the tree

void Tfrm_main::EmptyTree()
{
    // The selected table's editor is hidden before its node is removed.
    if (ShellTreeNode* node = lx_treeview->selectedNode()) {
        if (LX_TABLE* table = node->data())
            table->HideEditor();
    }
    // Signals are blocked, so clearing does not run treeCurrentItemChanged's leave and hide steps
    // on nodes that are being removed.
    const QSignalBlocker blocker(lx_treeview);
    lx_treeview->clearTree();
}

void Tfrm_main::BuildBaseTree()
{
    if (!m_base)
        return;
    // The base itself is the root's data, so selecting the root shows the base's own editor.
    ShellTreeNode* root = lx_treeview->setRoot(m_base->GetHint(), m_base.get());
    // The base gets its node before UpdateNode and BuildTree are called on it.
    m_base->Node = root;
    m_base->UpdateNode();
    m_base->BuildTree();
    lx_treeview->setNodeExpanded(root, false);
    // Signals are not blocked here, so making the root current runs treeCurrentItemChanged and
    // shows the base's editor.
    lx_treeview->setCurrentItem(root->item());
    lx_treeview->setFocus();
}

void Tfrm_main::treeCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // The old node is left and its editor hidden before the new node is entered, so the old editor
    // is gone before the new one is shown in the panel.
    if (ShellTreeNode* left = LxTreeView::nodeOf(previous)) {
        left->leave();
        if (LX_TABLE* table = left->data())
            table->HideEditor();
    }
    if (ShellTreeNode* entered = LxTreeView::nodeOf(current)) {
        entered->enter();
        if (LX_TABLE* table = entered->data())
            table->ShowEditor(pnl_editor, this);
    }
}

void Tfrm_main::ShowSelectedEditor()
{
    // Shows the selected node's editor again without a change of selection; it does nothing when
    // no node or no table is selected.
    if (ShellTreeNode* node = lx_treeview->selectedNode())
        if (LX_TABLE* table = node->data())
            table->ShowEditor(pnl_editor, this);
}

// ---------------------------------------------------------------- closing

void Tfrm_main::closeEvent(QCloseEvent* event)
{
    if (m_checkRunning) {
        // A running check is asked to stop at its next wait; the window closes when it is over.
        m_closeAfterCheck = true;
        if (m_checkRunner)
            m_checkRunner->stop();
        event->ignore();
        return;
    }
    // m_closing is set once a close has been accepted, so a later close event does not ask about
    // unsaved changes again.
    if (!m_closing && !AskSaveChanges()) {
        event->ignore();
        return;
    }
    m_closing = true;
    // The timers stop so that no scan or other-devices refresh starts while the window is closing.
    tmr_Scan->stop();
    tmr_OtherDevices->stop();
    // The link is closed only when the device is connected and a connection object exists.
    if (m_connected && m_connection)
        m_connection->CloseLink();
    TrayIcon->hide();
    event->accept();
    QMainWindow::closeEvent(event);
}
