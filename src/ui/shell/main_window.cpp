#include "ui/shell/main_window.h"

#include "core/network_port.h"
#include "core/startup_base.h"
#include "core/stored_settings.h"
#include "core/work_folders.h"
#include "mail/auto_check.h"
#include "mail/check_health.h"
#include "tables/lx_mailaccess_base.h"
#include "tables/mailbox_base_file.h"
#include "mail/report_model.h"
#include "mail/scan_scheduler.h"
#include "ui/mail/auto_mode_panel.h"
#include "ui/mail/auto_mode_settings_dialog.h"
#include "ui/mail/smtp_settings_dialog.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/device_model_row.h"
#include "model/lx_error.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "model/notifier.h"
#include "model/table_editors.h"
#include "ui/shell/auto_check_runner.h"
#include "ui/shell/device_connection.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/editors/ted_empty.h"
#include "ui/shell/editor_panel.h"
#include "ui/kit/images.h"
#include "ui/kit/lx_treeview.h"
#include "ui/kit/message_boxes.h"
#include "ui/kit/modal_seam.h"
#include "ui/kit/operation_status.h"
#include "ui/shell/small_dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QFileInfo>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

Tfrm_main* frm_main = nullptr;

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const char* const kHintConnect = "Подключиться к устройству";
const char* const kHintDisconnect = "Отключиться от устройства";

// The folder of the program's own file dialogs for settings bases.
QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

// Restores the normal cursor however an operation ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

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
    if (m_options.workingDir.isEmpty())
        m_options.workingDir = QDir::currentPath();

    buildMenus();
    buildToolBar();
    buildCentral();
    buildStatusBar();
    buildTray();
    OperationStatus::install([this](const QString& text) { stStatus0->setText(text); });
    if (m_options.serviceMode)
        ShowServiceItems();

    tmr_Scan = new QTimer(this);
    tmr_Scan->setObjectName(QStringLiteral("tmr_Scan"));
    tmr_Scan->setSingleShot(true);
    tmr_Scan->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    connect(tmr_Scan, &QTimer::timeout, this, &Tfrm_main::tmr_ScanTimer);

    // Creation step: the working folders, the port number, the mode, the editor panels.
    if (m_options.prepareFolders) {
        m_tempFolder = WorkFolders::PrepareTempFolder();
        m_unsentFolder = WorkFolders::PrepareUnsentFolder();
    }
    m_settings->readPortSettings();
    m_previousHook = WindowModeHook::install(this);
    m_connected = false;
    ApplyWindowMode(WindowMode::NoBase, false);

    m_edEmpty = new Ted_empty(pnl_editor);
    if (!ed_empty)
        ed_empty = m_edEmpty;

    setFixedSize(normalSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Tfrm_main::~Tfrm_main()
{
    tmr_Scan->stop();
    EmptyTree();
    m_base.reset();
    if (m_settingsShown)
        CloseSettingsBase();
    ForgetEditors();
    if (WindowModeHook::current() == this)
        WindowModeHook::install(m_previousHook);
    if (frm_main == this) {
        frm_main = nullptr;
        OperationStatus::install({});
    }
}

QSize Tfrm_main::normalSize() const
{
    return QSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

// ---------------------------------------------------------------- building the window

QAction* Tfrm_main::addItem(QMenu* menu, const char* objectName, const char* caption, const char* hint)
{
    QAction* action = menu->addAction(U(caption));
    action->setObjectName(QLatin1String(objectName));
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
    mn_Disconnect->setEnabled(false);
    mn_Link->addSeparator()->setVisible(false);
    mn_Read = addItem(mn_Link, "mn_Read", "Чтение...", "Чтение настроек из устройства");
    mn_Write = addItem(mn_Link, "mn_Write", "Запись...", "Запись настроек в устройство");
    mn_Read->setVisible(false);
    mn_Write->setVisible(false);
    mn_Link->addSeparator()->setVisible(false);
    mn_Clock = addItem(mn_Link, "mn_Clock", "Время и дата...", "Установка времени и даты");
    mn_Clock->setVisible(false);
    mn_Link->addSeparator()->setVisible(false);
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
    connect(bt_Save, &QToolButton::clicked, this, &Tfrm_main::SaveShownBase);
    connect(bt_Connect, &QToolButton::clicked, this, [this] {
        if (m_connected)
            Disconnect();
        else
            Connect();
    });
    connect(bt_Read, &QToolButton::clicked, this, &Tfrm_main::Connect);
    connect(bt_Write, &QToolButton::clicked, this, &Tfrm_main::Connect);
}

void Tfrm_main::buildCentral()
{
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("pnl_client"));
    m_central->installEventFilter(this);
    setCentralWidget(m_central);

    Image1 = new QLabel(m_central);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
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
    for (QLabel* label : { lbl_Type, lbl_vType, lbl_SoftVer, lbl_vSoftVer, lbl_FreeSpace, lbl_vFreeSpace })
        label->setVisible(false);
    treeLayout->addWidget(GroupBox1);

    pnl_editor = new EditorPanel(Splitter1);
    pnl_editor->setObjectName(QStringLiteral("pnl_editor"));
    pnl_editor->setMinimumWidth(kEditorMinWidth - Splitter1->handleWidth());
    Splitter1->addWidget(pnl_tree);
    Splitter1->addWidget(pnl_editor);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({ kTreeWidth, kClientWidth - kTreeWidth - Splitter1->handleWidth() });
    pnl_tree->setMaximumWidth(kClientWidth - kEditorMinWidth);

    pnl_AutoMode = new Tpnl_AutoMode(m_central);
    pnl_AutoMode->setReportModel(m_report);
    pnl_AutoMode->hide();
    connect(pnl_AutoMode->btn_ScanNow, &QPushButton::clicked, this, &Tfrm_main::ScanNow);
    connect(pnl_AutoMode->btn_Manual, &QPushButton::clicked, this, &Tfrm_main::LeaveAutoMode);
    connect(pnl_AutoMode->btn_Quit, &QPushButton::clicked, this, &QWidget::close);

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

void Tfrm_main::buildTray()
{
    TrayIcon = new QSystemTrayIcon(Images::applicationIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Lirex"));
    mn_Tray = new QMenu(this);
    mn_Tray->setObjectName(QStringLiteral("mn_Tray"));
    mn_TrayOpen = mn_Tray->addAction(U("Открыть"));
    mn_TrayOpen->setObjectName(QStringLiteral("mn_TrayOpen"));
    mn_Tray->setDefaultAction(mn_TrayOpen);
    mn_TrayExit = mn_Tray->addAction(U("Выход"));
    mn_TrayExit->setObjectName(QStringLiteral("mn_TrayExit"));
    TrayIcon->setContextMenu(mn_Tray);
    connect(mn_TrayOpen, &QAction::triggered, this, &Tfrm_main::restoreFromTray);
    connect(mn_TrayExit, &QAction::triggered, this, &QWidget::close);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            restoreFromTray();
    });
}

void Tfrm_main::layoutCentral()
{
    const QRect area = m_central->rect();
    Image1->setGeometry(area);
    pnl_meedle->setGeometry(area);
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
    if (mode != WindowMode::Busy)
        m_previousMode = m_mode;
    m_mode = mode;
    m_connected = connected;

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
        pnl_meedle->setVisible(base);
        if (base)
            pnl_meedle->raise();
        if (m_autoSized) {
            // Back from automatic mode: the manual sizes and limits again.
            m_autoSized = false;
            const int oldWidth = width();
            setFixedSize(normalSize());
            stStatus0->setFixedWidth(stStatus0->minimumWidth() + (width() - oldWidth));
        }
        layoutCentral();

        bt_Connect->setEnabled(base);
        setConnectButton();
        bt_Read->setEnabled(base && connected);
        bt_Write->setEnabled(base && connected);

        mn_Connect->setEnabled(base && !connected);
        mn_Disconnect->setEnabled(base && connected);
        mn_Read->setEnabled(base && connected);
        mn_Write->setEnabled(base && connected);
        mn_Clock->setEnabled(base && connected);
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
        mn_ComPort->setEnabled(!usb && !connected);
        mn_DeviceType->setEnabled(!connected);
        mn_AutoMode->setEnabled(mailBase);

        bt_Open->setEnabled(true);
        bt_Save->setEnabled(mode == WindowMode::Unsaved);
        lx_treeview->setEnabled(base);
        // The wait cursor of an operation ends with the operation's own scope.
        TrayIcon->hide();
        break;
    }
    case WindowMode::Busy:
        break;
    case WindowMode::Automatic: {
        pnl_meedle->hide();
        menuBar()->setVisible(false);
        ToolBar1->setVisible(false);
        if (!m_autoSized) {
            m_autoSized = true;
            const int oldWidth = width();
            setMinimumSize(0, 0);
            setFixedSize(kAutoWidth, kAutoHeight + kStatusHeight);
            stStatus0->setFixedWidth(stStatus0->minimumWidth() + (width() - oldWidth));
        }
        pnl_AutoMode->show();
        pnl_AutoMode->raise();
        layoutCentral();
        if (QSystemTrayIcon::isSystemTrayAvailable())
            TrayIcon->show();
        break;
    }
    }
    mn_Import->setEnabled(true);
    DisableUnavailableCommands();
    UpdateStatusBar();
}

void Tfrm_main::setConnectButton()
{
    bt_Connect->setChecked(m_connected && bt_Connect->isEnabled());
    const QString hint = U(m_connected ? kHintDisconnect : kHintConnect);
    bt_Connect->setToolTip(hint);
    bt_Connect->setStatusTip(hint);
}

void Tfrm_main::UpdateStatusBar()
{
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

// ---------------------------------------------------------------- start-up

void Tfrm_main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_firstShowDone)
        QTimer::singleShot(0, this, &Tfrm_main::FirstShow);
}

void Tfrm_main::FirstShow()
{
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;

    m_settings->readStartupValues(
        [](int preselected) {
            if (!frm_new)
                frm_new = new Tfrm_new(frm_main);
            frm_new->Choose(preselected);
            return frm_new->selectedRow();
        },
        m_options.workingDir);
    SelectStartupModel(m_settings->configID());
    m_report->setLogFile(m_settings->autoModeLogOn() ? m_settings->autoModeLog() : QString());

    EmptyTree();
    const QString path = ChooseStartupBase(m_options.arguments, m_settings->autoModeBase(), m_options.workingDir);
    if (path.isEmpty()) {
        ApplyWindowMode(WindowMode::NoBase, m_connected);
    } else {
        OpenBaseFromPath(path);
    }
    if (m_settings->autoModeOn() && m_mode == WindowMode::Editing)
        EnterAutoMode();
}

// ---------------------------------------------------------------- the tree

void Tfrm_main::EmptyTree()
{
    if (ShellTreeNode* node = lx_treeview->selectedNode()) {
        if (LX_TABLE* table = node->data())
            table->HideEditor();
    }
    const QSignalBlocker blocker(lx_treeview);
    lx_treeview->clearTree();
}

void Tfrm_main::BuildBaseTree()
{
    if (!m_base)
        return;
    ShellTreeNode* root = lx_treeview->setRoot(m_base->GetHint(), m_base.get());
    m_base->Node = root;
    m_base->UpdateNode();
    m_base->BuildTree();
    lx_treeview->setNodeExpanded(root, false);
    lx_treeview->setCurrentItem(root->item());
    lx_treeview->setFocus();
}

void Tfrm_main::treeCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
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
    if (ShellTreeNode* node = lx_treeview->selectedNode())
        if (LX_TABLE* table = node->data())
            table->ShowEditor(pnl_editor, this);
}

// ---------------------------------------------------------------- the mailbox base

void Tfrm_main::replaceBase(std::unique_ptr<LX_MAILACCESS_BASE> base)
{
    EmptyTree();
    CloseSettingsBase();
    m_base = std::move(base);
}

void Tfrm_main::OpenBaseFromPath(const QString& path)
{
    ApplyWindowMode(WindowMode::Busy, m_connected);
    WaitCursor wait;
    EmptyTree();
    m_base.reset();
    CloseSettingsBase();
    try {
        m_base = LoadMailAccessBase(path);
    } catch (const LX_ERROR& error) {
        // A base that cannot be read whole is not opened, so that no save can overwrite the
        // file with what little was read.
        m_basePath.clear();
        Notifier::current().showMessage(error.message());
        ApplyWindowMode(WindowMode::NoBase, m_connected);
        return;
    }
    m_basePath = path;
    BuildBaseTree();
    ApplyWindowMode(WindowMode::Editing, m_connected);
}

void Tfrm_main::OpenBase()
{
    // Changes not yet saved are not dropped without the question.
    if (!AskSaveChanges())
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = U("Открыть конфигурацию");
    request.filter = FileDialogSeam::qtFilter(U("Файл настроек ящиков LX|*.lmb"));
    request.directory = m_basePath.isEmpty() ? QString() : QFileInfo(m_basePath).absolutePath();
    const QString path = FileDialogSeam::choose(this, request);
    if (path.isEmpty())
        return;
    OpenBaseFromPath(path);
    if (m_base)
        m_settings->setAutoModeBase(path);
}

bool Tfrm_main::SaveToCurrentPath()
{
    if (!m_base)
        return false;
    QString error;
    if (SaveMailAccessBase(*m_base, m_basePath, &error))
        return true;
    ShowErrorBox(CP("Ошибка"),
        CP("Не удалось сохранить файл ") + Cp1251::fromUnicode(QDir::toNativeSeparators(m_basePath)) + ": "
            + Cp1251::fromUnicode(error));
    return false;
}

void Tfrm_main::SaveBase()
{
    if (!m_base || m_mode != WindowMode::Unsaved)
        return;
    if (m_basePath.isEmpty()) {
        // An imported base whose save dialog was cancelled has no file yet.
        SaveBaseAs();
        return;
    }
    const WindowMode found = m_mode;
    ApplyWindowMode(WindowMode::Busy, m_connected);
    const bool saved = SaveToCurrentPath();
    ApplyWindowMode(saved ? WindowMode::Editing : found, m_connected);
}

void Tfrm_main::SaveBaseAs()
{
    if (!m_base)
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = U("Сохранить конфигурацию");
    request.filter = FileDialogSeam::qtFilter(U("Файл настроек ящиков LX|*.lmb"));
    request.defaultSuffix = QStringLiteral("lmb");
    request.directory = m_basePath.isEmpty() ? QString() : QFileInfo(m_basePath).absolutePath();
    const QString path = FileDialogSeam::choose(this, request);
    if (path.isEmpty())
        return;
    const WindowMode found = m_mode;
    m_basePath = path;
    m_settings->setAutoModeBase(path);
    ApplyWindowMode(WindowMode::Busy, m_connected);
    const bool saved = SaveToCurrentPath();
    ApplyWindowMode(saved ? WindowMode::Editing : found, m_connected);
}

void Tfrm_main::ImportBase()
{
    if (!AskSaveChanges())
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = U("Открыть");
    request.filter = FileDialogSeam::qtFilter(Cp1251::toUnicode(currentModel().SettingsFilter()));
    request.directory = programFolder();
    const QString settingsFile = FileDialogSeam::choose(this, request);
    if (settingsFile.isEmpty())
        return;

    const WindowMode found = m_mode;
    ApplyWindowMode(WindowMode::Busy, m_connected);
    std::unique_ptr<LX_MAILACCESS_BASE> imported;
    {
        WaitCursor wait;
        EmptyTree();
        try {
            imported = ImportMailAccessBase(settingsFile);
        } catch (const LX_ERROR& error) {
            Notifier::current().showMessage(error.message());
        }
    }
    if (!imported) {
        // The base that was open stays open.
        if (m_settingsShown)
            BuildSettingsTree();
        else
            BuildBaseTree();
        ApplyWindowMode(found, m_connected);
        return;
    }
    replaceBase(std::move(imported));

    FileDialogRequest save;
    save.kind = FileDialogRequest::Save;
    save.title = U("Сохранить конфигурацию");
    save.filter = FileDialogSeam::qtFilter(U("Файл настроек ящиков LX|*.lmb"));
    save.defaultSuffix = QStringLiteral("lmb");
    const QString path = FileDialogSeam::choose(this, save);
    if (path.isEmpty()) {
        // The imported base stays open, unsaved, with no file of its own yet: "Сохранить"
        // needs a file, so the base path stays empty and only "Сохранить как..." can save it.
        m_basePath.clear();
        BuildBaseTree();
        ApplyWindowMode(WindowMode::Unsaved, m_connected);
        return;
    }
    m_basePath = path;
    m_base->SetDescription(MailAccessBaseDescription(path));
    const bool saved = SaveToCurrentPath();
    m_settings->setAutoModeBase(path);
    BuildBaseTree();
    ApplyWindowMode(saved ? WindowMode::Editing : WindowMode::Unsaved, m_connected);
}

bool Tfrm_main::AskSaveChanges()
{
    if (m_mode == WindowMode::Automatic && m_unsavedInAuto) {
        // Back to the manual window, where the question and the save belong.
        LeaveAutoMode();
    }
    if (m_mode != WindowMode::Unsaved)
        return true;
    switch (MsgWarnQuery(CP("База настроек не сохранена. Сохранить?"))) {
    case 6: // "Да"
        if (m_settingsShown) {
            mn_SaveClick();
            return m_mode != WindowMode::Unsaved;
        }
        if (m_basePath.isEmpty()) {
            SaveBaseAs();
            return m_mode != WindowMode::Unsaved;
        }
        SaveBase();
        return m_mode != WindowMode::Unsaved;
    case 7: // "Нет"
        return true;
    default: // "Отмена"
        return false;
    }
}

// ---------------------------------------------------------------- connecting

void Tfrm_main::Connect()
{
    const WindowMode found = m_mode;
    ApplyWindowMode(WindowMode::Busy, m_connected);
    LinkResult result = Link::kNotConnected;
    if (m_connection) {
        const OperationStatus status(CP("Подключение к ящику..."));
        result = m_connection->CheckConnection();
    } else
        ShowErrorBox(CP("Ошибка"), CP("Устройство не найдено"));
    ApplyWindowMode(found, result == Link::kOk);
    ShowSelectedEditor();
}

void Tfrm_main::Disconnect()
{
    const WindowMode found = m_mode;
    ApplyWindowMode(WindowMode::Busy, m_connected);
    if (m_connection)
        m_connection->ClosePort();
    ApplyWindowMode(found, false);
    ShowSelectedEditor();
}

void Tfrm_main::UpdateDeviceInfo(const LX_TABLE* deviceInfo)
{
    const bool shown = m_connected && deviceInfo;
    for (QLabel* label : { lbl_Type, lbl_vType, lbl_SoftVer, lbl_vSoftVer, lbl_FreeSpace, lbl_vFreeSpace })
        label->setVisible(shown);
    lbl_nDisc->setVisible(!shown);
    if (!shown)
        return;
    lbl_vType->setText(Cp1251::toUnicode(currentModel().Caption()));
    const LX_RECORD* version = deviceInfo->FindRecord("SoftVer");
    lbl_vSoftVer->setText(version ? Cp1251::toUnicode(version->GetText()) : QString());
    // 240000 bytes are one minute of device audio.
    const LX_RECORD* space = deviceInfo->FindRecord("FreeSpaceBytes");
    bool ok = false;
    qint64 bytes = space ? space->GetText().trimmed().toLongLong(&ok) : 0;
    if (!ok)
        bytes = 0;
    lbl_vFreeSpace->setText(QString::number(bytes / 240000) + U(" мин."));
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
    if (!m_closing && !AskSaveChanges()) {
        event->ignore();
        return;
    }
    m_closing = true;
    tmr_Scan->stop();
    if (m_connected && m_connection)
        m_connection->CloseLink();
    TrayIcon->hide();
    event->accept();
    QMainWindow::closeEvent(event);
}

void Tfrm_main::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_mode == WindowMode::Automatic && isMinimized()
        && TrayIcon->isVisible()) {
        // Minimized in automatic mode: only the notification-area icon stays.
        QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void Tfrm_main::restoreFromTray()
{
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

// ---------------------------------------------------------------- automatic mode

void Tfrm_main::showScanTime(int seconds)
{
    pnl_AutoMode->lbl_ScanStatus->setText(U("Время следующей проверки"));
    pnl_AutoMode->lbl_ScanTime->setText(longTimeText(QTime::currentTime().addSecs(seconds)));
}

void Tfrm_main::showCheckHealth()
{
    const CheckHealth* health = m_checkRunner ? m_checkRunner->health() : nullptr;
    const QDateTime now = QDateTime::currentDateTime();
    const QString failing = health ? health->failingText(now) : QString();
    TrayIcon->setIcon(failing.isEmpty() ? Images::applicationIcon() : Images::applicationWarningIcon());
    TrayIcon->setToolTip(health ? health->hint(now) : QStringLiteral("Lirex"));
    pnl_AutoMode->showFailing(failing);
}

void Tfrm_main::EnterAutoMode()
{
    // Automatic mode checks the mailboxes of the mailbox base shown.
    if (!m_base || m_settingsShown)
        return;
    // Changes not yet saved are remembered across automatic mode, so that they are neither
    // dropped on leaving it nor lost without the question when the program closes in it.
    if (m_mode == WindowMode::Unsaved)
        m_unsavedInAuto = true;
    else if (m_mode == WindowMode::Editing)
        m_unsavedInAuto = false;
    ApplyWindowMode(WindowMode::Automatic, m_connected);
    if (m_connection)
        m_connection->setQuiet(true);
    tmr_Scan->stop();
    pnl_AutoMode->setBaseName(m_basePath);
    showScanTime(3);
    showCheckHealth();
    tmr_Scan->start(3000);
    pnl_AutoMode->setButtonsEnabled(true);
    pnl_AutoMode->btn_ScanNow->setFocus();
}

void Tfrm_main::LeaveAutoMode()
{
    if (m_mode != WindowMode::Automatic)
        return;
    ApplyWindowMode(m_unsavedInAuto ? WindowMode::Unsaved : WindowMode::Editing, m_connected);
    m_unsavedInAuto = false;
    if (m_connection)
        m_connection->setQuiet(false);
    lx_treeview->setFocus();
}

void Tfrm_main::tmr_ScanTimer()
{
    ScanNow();
}

void Tfrm_main::ScanNow()
{
    if (m_mode != WindowMode::Automatic || m_checkRunning || !m_base)
        return;
    m_checkRunning = true;
    tmr_Scan->stop();
    pnl_AutoMode->lbl_ScanStatus->setText(U("Проверка ящиков..."));
    pnl_AutoMode->lbl_ScanTime->clear();
    pnl_AutoMode->setButtonsEnabled(false);
    m_report->setLogFile(m_settings->autoModeLogOn() ? m_settings->autoModeLog() : QString());

    if (m_checkRunner) {
        m_checkRunner->RunCheck(*m_base, m_basePath, *m_report);
        showCheckHealth();
    } else {
        m_report->write(AutoCheck::headerLine(QDateTime::currentDateTime(), m_basePath), ReportKind::NewLine);
    }

    // An interval outside 1 to 1000 minutes (only by editing the settings store) is clamped.
    const int minutes = ScanScheduler::clampInterval(m_settings->autoModeIntervalMin());
    showScanTime(minutes * 60);
    tmr_Scan->start(minutes * 60000);
    pnl_AutoMode->setButtonsEnabled(true);
    if (!QApplication::focusWidget() || pnl_AutoMode->isAncestorOf(QApplication::focusWidget()))
        pnl_AutoMode->btn_ScanNow->setFocus();
    m_checkRunning = false;
    if (m_closeAfterCheck) {
        m_closeAfterCheck = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// ---------------------------------------------------------------- settings dialogs

void Tfrm_main::mn_DeviceTypeClick()
{
    if (!frm_new)
        frm_new = new Tfrm_new(this);
    int current = 0;
    for (int i = 0; i < ModelRowCount(); ++i)
        if (ModelRow(i)->ConfigID == currentModel().ConfigID())
            current = i;
    const int result = frm_new->Choose(current);
    const int row = frm_new->selectedRow();
    // OK with no row selected counts as cancel.
    if (result != QDialog::Accepted || row < 0)
        return;
    SelectModel(ModelRow(row)->ConfigID);
    m_settings->setConfigID(ModelRow(row)->ConfigID);
    ApplyWindowMode(m_mode, m_connected);
}

void Tfrm_main::mn_ComPortClick()
{
    if (!frm_ComPort)
        frm_ComPort = new Tfrm_ComPort(this);
    const bool ok = frm_ComPort->Choose(m_settings->comPort(), m_settings->portDevice()) == QDialog::Accepted;
    // A network port is kept as "PortDevice"; choosing a COM port again lets go of it.
    if (ok && !frm_ComPort->networkPort().isEmpty())
        m_settings->setPortDevice(frm_ComPort->networkPort());
    else if (ok && NetworkPort::isNetworkText(m_settings->portDevice()))
        m_settings->setPortDevice(QString());
    if (ok && frm_ComPort->networkPort().isEmpty() && frm_ComPort->selectedIndex() >= 0)
        m_settings->setComPort(frm_ComPort->selectedIndex() + 1);
    else
        m_settings->setComPort(m_settings->comPort());
    ApplyWindowMode(m_mode, m_connected);
}

void Tfrm_main::mn_AutoModeSettingsClick()
{
    if (!frm_auto_mode_settings)
        frm_auto_mode_settings = new Tfrm_auto_mode_settings(this);
    frm_auto_mode_settings->Edit(*m_settings);
    m_report->setLogFile(m_settings->autoModeLogOn() ? m_settings->autoModeLog() : QString());
}

void Tfrm_main::mn_EmailSettingsClick()
{
    if (!frm_SMTPSettings)
        frm_SMTPSettings = new Tfrm_SMTPSettings(this);
    frm_SMTPSettings->Edit(*m_settings);
}

void Tfrm_main::mn_AboutClick()
{
    if (!frm_about)
        frm_about = new Tfrm_about(this);
    frm_about->Open();
}
