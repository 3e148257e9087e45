#pragma once

#include "model/window_mode.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class AutoCheckRunner;
class DeviceConnection;
class EditorPanel;
class LX_BASE;
class LX_MAILACCESS_BASE;
class LX_TABLE;
class LxTreeView;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QToolButton;
class ReportModel;
class ShellTreeNode;
class StoredSettings;
class Ted_empty;
class Tpnl_AutoMode;
class QTreeWidgetItem;

// The main window: the tree of the open mailbox base and the editor panel of the selected node,
// the background picture while no base is open, or the automatic-mode panel. One procedure,
// ApplyWindowMode, decides what is shown and enabled; every operation ends by applying a mode.
// It owns the stored settings, the open mailbox base and its path, the connected flag and the
// report of automatic mode.
class Tfrm_main : public QMainWindow, public WindowModeHook {
    Q_OBJECT
public:
    struct Options {
        // The settings file; empty for the user's own.
        QString settingsFile;
        // The command-line arguments after the program name.
        QStringList arguments;
        // Where relative command-line paths and the default log file are taken from; empty for
        // the current working directory.
        QString workingDir;
        // Skip preparing the temp and Unsent folders (tests that only look at the window).
        bool prepareFolders = true;
        // Service mode ("--service"): the settings-base editor's menus, items, tool-bar buttons
        // and the device information group are shown; otherwise they are built and never shown.
        bool serviceMode = false;
    };

    explicit Tfrm_main(const Options& options, QWidget* parent = nullptr);
    ~Tfrm_main() override;

    // The device link and the check engine (not owned); either may be null (connecting then
    // fails, a check only writes its header line).
    void setConnection(DeviceConnection* connection) { m_connection = connection; }
    void setCheckRunner(AutoCheckRunner* runner) { m_checkRunner = runner; }

    // The first-show step: stored settings (the device-type dialog at the very first start),
    // the model, the start-up base, automatic mode. Runs once, at the first show.
    void FirstShow();

    // WindowModeHook.
    WindowMode currentMode() const override { return m_mode; }
    void requestUnsaved() override { ApplyWindowMode(WindowMode::Unsaved, m_connected); }

    void ApplyWindowMode(WindowMode mode, bool connected);
    WindowMode previousMode() const { return m_previousMode; }
    bool connected() const { return m_connected; }

    // Mailbox-base operations.
    void OpenBaseFromPath(const QString& path);
    // A file named on the command line: a settings base opens as one (in service mode; the
    // default window says that service mode opens it), a mailbox base as a mailbox base, and
    // anything else is refused with a message, changing nothing (BaseFileKind).
    void OpenNamedFile(const QString& path);
    void OpenBase();
    void SaveBase();
    void SaveBaseAs();
    void ImportBase();
    // The unsaved-changes question: true when the window may close.
    bool AskSaveChanges();

    // Connecting checks that the device answers; in service mode the device information is then
    // read (through the reader below) and shown. Disconnecting shows "Устройство не подключено".
    void Connect();
    void Disconnect();
    // Service mode: logs in, reads the device information and shows it with UpdateDeviceInfo
    // (installed by the device tools; none: connecting shows nothing more).
    void setDeviceInfoReader(std::function<void()> reader) { m_deviceInfoReader = std::move(reader); }
    // The tool bar's read and write arrows: what "Чтение..." and "Запись..." do, connecting first
    // when the window is not connected.
    void bt_ReadClick();
    void bt_WriteClick();
    // Refreshes the device information group from the device-information table (done after
    // the settings are written to the device): model, software version and free minutes while
    // connected, "Устройство не подключено" otherwise.
    void UpdateDeviceInfo(const LX_TABLE* deviceInfo);

    void EnterAutoMode();
    void LeaveAutoMode();
    // A check of automatic mode, when the window is in Automatic and no check is running.
    void ScanNow();
    bool checkRunning() const { return m_checkRunning; }

    // The settings base (settings_base_commands.cpp). One tree shows one base at a time: opening
    // or creating a settings base closes the mailbox base, and opening or importing a mailbox
    // base closes the settings base, each after the unsaved-changes question of the base shown.
    void mn_NewClick();
    void mn_OpenClick();
    void mn_SaveClick();
    void mn_SaveAsClick();
    // Opens the settings base in `path` and shows it; false (no base, NoBase) when it is refused.
    bool OpenSettingsBaseFromPath(const QString& path);
    // Empties the tree and builds it again from the settings base, when that is the base shown.
    void RebuildSettingsTree();
    // The open settings base, or null.
    LX_BASE* settingsBase() const;
    // The tree shows the settings base.
    bool settingsBaseShown() const { return m_settingsShown; }
    // Saves the base shown (the tool-bar save).
    void SaveShownBase();

    // Service mode (service_mode.cpp).
    bool serviceMode() const { return m_options.serviceMode; }
    // A command of the settings-base editor whose device side is not there yet stays disabled in
    // every mode; its owner makes it available once it works.
    void setCommandAvailable(QAction* command, bool available);

    LX_MAILACCESS_BASE* base() const { return m_base.get(); }
    const QString& basePath() const { return m_basePath; }
    StoredSettings& settings() { return *m_settings; }
    ReportModel* report() const { return m_report; }
    const QString& tempFolder() const { return m_tempFolder; }
    const QString& unsentFolder() const { return m_unsentFolder; }

    // Widgets, named as in the window's form.
    QToolBar* ToolBar1;
    QToolButton* bt_Open;
    QToolButton* bt_Save;
    QToolButton* bt_Connect;
    QToolButton* bt_Read;
    QToolButton* bt_Write;
    QWidget* pnl_meedle;
    QWidget* pnl_tree;
    LxTreeView* lx_treeview;
    QSplitter* Splitter1;
    EditorPanel* pnl_editor;
    QLabel* Image1;
    Tpnl_AutoMode* pnl_AutoMode;
    QLabel* stStatus0;
    QLabel* stStatus1;
    QLabel* stStatus2;
    QWidget* GroupBox1;
    QLabel* lbl_Type;
    QLabel* lbl_SoftVer;
    QLabel* lbl_FreeSpace;
    QLabel* lbl_vType;
    QLabel* lbl_vSoftVer;
    QLabel* lbl_vFreeSpace;
    QLabel* lbl_nDisc;
    QTimer* tmr_Scan;
    // Refreshes the health of the other devices in automatic mode, while devices are named.
    QTimer* tmr_OtherDevices;
    QSystemTrayIcon* TrayIcon;

    QMenu* mn_File;
    QAction* mn_OpenMailBase;
    QAction* mn_Import;
    QAction* mn_SaveMailBase;
    QAction* mn_SaveAsMailBase;
    QAction* mn_Exit;
    QMenu* mn_FileOld;
    QAction* mn_New;
    QAction* mn_Open;
    QAction* mn_Save;
    QAction* mn_SaveAs;
    QMenu* mn_Link;
    QAction* mn_Connect;
    QAction* mn_Disconnect;
    QAction* mn_Read;
    QAction* mn_Write;
    QAction* mn_Clock;
    QAction* mn_AutoMode;
    QMenu* mn_Settings;
    QAction* mn_DeviceType;
    QAction* mn_ComPort;
    QAction* mn_AutoModeSettings;
    QAction* mn_EmailSettings;
    QMenu* mn_Tools;
    QAction* mn_Diagnostics;
    QAction* mn_FullReset;
    QAction* mn_Firmware;
    QMenu* mn_Help;
    QAction* mn_About;
    QMenu* mn_Tray;
    QAction* mn_TrayOpen;
    QAction* mn_TrayExit;

    // The sizes of the form.
    static constexpr int kClientWidth = 800;
    static constexpr int kClientHeight = 562;
    static constexpr int kToolBarHeight = 28;
    static constexpr int kStatusHeight = 19;
    static constexpr int kTreeWidth = 218;
    static constexpr int kEditorMinWidth = 579;
    static constexpr int kAutoWidth = 689;
    static constexpr int kAutoHeight = 217;
    static constexpr int kStatus0Width = 590;
    static constexpr int kStatus1Width = 50;
    static constexpr int kStatus2Width = 100;
    static constexpr int kOtherDevicesRefreshMs = 60 * 1000;

    // The window's size in the manual modes (its minimum size there).
    QSize normalSize() const;
    // The window's size in automatic mode: taller than the form's by the health of the other
    // devices while the panel shows it.
    QSize autoSize() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildCentral();
    void buildStatusBar();
    void buildTray();
    void layoutCentral();

    QAction* addItem(QMenu* menu, const char* objectName, const char* caption, const char* hint);
    void setStatusHint(const QString& hint);
    void UpdateStatusBar();
    void setConnectButton();

    // Empties the tree, leaving the selected node's editor first.
    void EmptyTree();
    // Adds the base as the root node with its mailboxes, collapses and selects the root.
    void BuildBaseTree();
    void replaceBase(std::unique_ptr<LX_MAILACCESS_BASE> base);
    // Root node of the settings base, its sub-tree, the root expanded and selected.
    void BuildSettingsTree();
    // Closes the settings base (after its question), so that a mailbox base can be shown.
    void CloseSettingsBase();
    // Closes the mailbox base, so that a settings base can be shown.
    void CloseMailboxBase();
    bool SaveSettingsBaseTo(const QString& path);
    // The folder the settings-base file dialogs start in.
    QString settingsDialogFolder() const;
    void ShowServiceItems();
    // Clears the program-wide editor pointers that name frames of this window.
    void ForgetEditors();
    void DisableUnavailableCommands();
    // Runs `command` as its menu item would, after connecting when not connected.
    void runConnected(QAction* command);
    bool SaveToCurrentPath();
    void ShowSelectedEditor();
    void treeCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

    void mn_DeviceTypeClick();
    void mn_ComPortClick();
    void mn_AutoModeSettingsClick();
    void mn_EmailSettingsClick();
    void mn_AboutClick();
    void tmr_ScanTimer();
    void restoreFromTray();
    void showScanTime(int seconds);
    // The notification-area icon and hint and the panel's warning line after the health of the
    // checks: the warning variant and what fails since when while checks fail.
    void showCheckHealth();
    // The panel's lines on the other named devices, read afresh from their health records; the
    // refresh timer runs while there are any, and the window fits the panel.
    void showOtherDevices();

    Options m_options;
    std::unique_ptr<StoredSettings> m_settings;
    std::unique_ptr<LX_MAILACCESS_BASE> m_base;
    QString m_basePath;
    QString m_tempFolder;
    QString m_unsentFolder;
    WindowMode m_mode = WindowMode::NoBase;
    WindowMode m_previousMode = WindowMode::NoBase;
    bool m_connected = false;
    bool m_firstShowDone = false;
    bool m_checkRunning = false;
    bool m_closeAfterCheck = false;
    bool m_closing = false;
    // The window has the automatic-mode size.
    bool m_autoSized = false;
    // The base had unsaved changes when automatic mode was entered.
    bool m_unsavedInAuto = false;
    DeviceConnection* m_connection = nullptr;
    AutoCheckRunner* m_checkRunner = nullptr;
    ReportModel* m_report;
    QWidget* m_central = nullptr;
    Ted_empty* m_edEmpty = nullptr;
    WindowModeHook* m_previousHook = nullptr;
    // The tree shows the settings base (else the mailbox base, when one is open).
    bool m_settingsShown = false;
    QList<QAction*> m_unavailableCommands;
    std::function<void()> m_deviceInfoReader;
};

extern Tfrm_main* frm_main;
