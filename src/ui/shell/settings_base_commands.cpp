#include "tables/lx_mailaccess_base.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/device_model_row.h"
#include "model/lx_base.h"
#include "model/lx_error.h"
#include "model/notifier.h"
#include "tables/settings_base.h"
#include "model/table_editors.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/shell/editor_panel.h"
#include "ui/kit/lx_treeview.h"
#include "ui/shell/main_window.h"
#include "ui/kit/message_boxes.h"
#include "ui/kit/modal_seam.h"
#include "ui/kit/wait_cursor.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

// The settings base in the main window: "Создать...", "Открыть...", "Сохранить" and
// "Сохранить как ..." of the settings-base file menu, and the tree of the settings base. The
// window shows one base at a time; the window modes, the save button and the close question
// apply to the base shown.

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Passes every message on and counts them: a load that had a value refused is no load.
class CountingNotifier final : public Notifier {
public:
    CountingNotifier() { m_previous = Notifier::install(this); }
    ~CountingNotifier() override { Notifier::install(m_previous); }
    void showMessage(const QByteArray& text) override
    {
        ++count;
        (m_previous ? *m_previous : fallback()).showMessage(text);
    }
    int count = 0;

private:
    static Notifier& fallback()
    {
        // Without a notifier of the windows the core writes to standard error.
        Notifier* mine = Notifier::install(nullptr);
        Notifier& standard = Notifier::current();
        Notifier::install(mine);
        return standard;
    }
    Notifier* m_previous = nullptr;
};

// The settings-file filter of one model row, in the file dialogs' form.
QString rowFilter(const DeviceModelRow& row)
{
    return FileDialogSeam::qtFilter(Cp1251::toUnicode(row.SettingsFilter));
}

// The extension of the current model's settings files ("lxc", "lyc"), from its filter's mask.
QString currentExtension()
{
    const QString mask = Cp1251::toUnicode(currentModel().SettingsFilter()).section(QLatin1Char('|'), 1, 1);
    const qsizetype dot = mask.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringLiteral("lxc") : mask.mid(dot + 1).trimmed();
}

// Every model's filter, the current model's first, each once: a base of any model can be
// opened, and the model follows the file.
QString everyModelFilter()
{
    QStringList filters { rowFilter(currentModel().row()) };
    for (int i = 0; i < ModelRowCount(); ++i) {
        const QString filter = rowFilter(*ModelRow(i));
        if (!filters.contains(filter))
            filters.append(filter);
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace

LX_BASE* Tfrm_main::settingsBase() const
{
    return m_settingsShown ? SettingsBase::current().base.get() : nullptr;
}

QString Tfrm_main::settingsDialogFolder() const
{
    const QString& file = SettingsBase::current().baseFile;
    if (m_settingsShown && !file.isEmpty())
        return QFileInfo(file).absolutePath();
    return QCoreApplication::applicationDirPath();
}

void Tfrm_main::BuildSettingsTree()
{
    LX_BASE* root = settingsBase();
    if (!root)
        return;
    ShellTreeNode* node = lx_treeview->setRoot(root->GetHint(), root);
    root->Node = node;
    root->UpdateNode();
    root->BuildTree();
    lx_treeview->setNodeExpanded(node, true);
    lx_treeview->setCurrentItem(node->item());
    lx_treeview->setFocus();
}

void Tfrm_main::RebuildSettingsTree()
{
    if (!m_settingsShown)
        return;
    EmptyTree();
    BuildSettingsTree();
}

void Tfrm_main::CloseSettingsBase()
{
    if (!m_settingsShown)
        return;
    EmptyTree();
    DestroyBase();
    m_settingsShown = false;
}

void Tfrm_main::CloseMailboxBase()
{
    EmptyTree();
    m_base.reset();
    m_basePath.clear();
}

bool Tfrm_main::SaveSettingsBaseTo(const QString& path)
{
    try {
        return ::SaveBase(path);
    } catch (const LX_ERROR& error) {
        ShowErrorBox(CP("Ошибка"), error.message());
    }
    return false;
}

bool Tfrm_main::OpenSettingsBaseFromPath(const QString& path)
{
    ApplyWindowMode(WindowMode::Busy, m_connected);
    WaitCursor wait;
    CloseMailboxBase();
    CloseSettingsBase();
    bool opened = false;
    {
        CountingNotifier messages;
        try {
            opened = ::OpenBase(path);
        } catch (const LX_ERROR& error) {
            // The base loaded up to a refused value is gone (OpenBase destroys it).
            Notifier::current().showMessage(error.message());
        }
        if (opened && messages.count > 0) {
            // A value was refused and reported while loading: a base with that value at its
            // default is not the file's base, so it is not opened (and cannot be saved over it).
            opened = false;
        }
    }
    if (!opened) {
        DestroyBase();
        ApplyWindowMode(WindowMode::NoBase, m_connected);
        return false;
    }
    m_settingsShown = true;
    BuildSettingsTree();
    ApplyWindowMode(WindowMode::Editing, m_connected);
    return true;
}

void Tfrm_main::mn_NewClick()
{
    if (!AskSaveChanges())
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = U("Сохранить конфигурацию");
    request.filter = rowFilter(currentModel().row());
    request.defaultSuffix = currentExtension();
    request.directory = settingsDialogFolder();
    const QString path = FileDialogSeam::choose(this, request);
    if (path.isEmpty())
        return;

    WaitCursor wait;
    CloseMailboxBase();
    CloseSettingsBase();
    ApplyWindowMode(WindowMode::Busy, m_connected);
    bool saved = false;
    try {
        // The message folder beside the file is taken as it is: files of another base that
        // share it are not deleted.
        saved = CreateBase(path);
    } catch (const LX_ERROR& error) {
        ShowErrorBox(CP("Ошибка"), error.message());
    }
    if (!saved) {
        DestroyBase();
        ApplyWindowMode(WindowMode::NoBase, m_connected);
        return;
    }
    m_settingsShown = true;
    BuildSettingsTree();
    ApplyWindowMode(WindowMode::Editing, m_connected);
}

void Tfrm_main::mn_OpenClick()
{
    if (!AskSaveChanges())
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = U("Открыть конфигурацию");
    request.filter = everyModelFilter();
    request.directory = settingsDialogFolder();
    const QString path = FileDialogSeam::choose(this, request);
    if (path.isEmpty())
        return;
    OpenSettingsBaseFromPath(path);
}

void Tfrm_main::mn_SaveClick()
{
    if (!m_settingsShown || !settingsBase())
        return;
    const WindowMode found = m_mode;
    ApplyWindowMode(WindowMode::Busy, m_connected);
    WaitCursor wait;
    const bool saved = SaveSettingsBaseTo(SettingsBase::current().baseFile);
    // A failed save leaves the changes unsaved.
    ApplyWindowMode(saved ? WindowMode::Editing : found, m_connected);
}

void Tfrm_main::mn_SaveAsClick()
{
    LX_BASE* root = settingsBase();
    if (!root)
        return;
    SettingsBase& current = SettingsBase::current();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = U("Сохранить конфигурацию");
    request.filter = rowFilter(currentModel().row());
    request.defaultSuffix = currentExtension();
    // The current file is preset.
    request.directory = current.baseFile;
    const QString path = FileDialogSeam::choose(this, request);
    if (path.isEmpty())
        return;

    const WindowMode found = m_mode;
    ApplyWindowMode(WindowMode::Busy, m_connected);
    WaitCursor wait;
    const QString previousFile = current.baseFile;
    const QString previousFolder = current.messageFolder;
    const QByteArray previousDescription = root->Description;
    current.baseFile = path;
    root->SetDescription(BaseDescription(path));
    const bool saved = SaveSettingsBaseTo(path);
    if (!saved) {
        // The base keeps its file, its message folder and its name, and stays unsaved.
        current.baseFile = previousFile;
        current.messageFolder = previousFolder;
        root->SetDescription(previousDescription);
    }
    root->UpdateNode();
    if (root->Node)
        root->Node->setCaption(root->GetHint());
    ApplyWindowMode(saved ? WindowMode::Editing : found, m_connected);
}

void Tfrm_main::SaveShownBase()
{
    if (m_settingsShown)
        mn_SaveClick();
    else
        SaveBase();
}

void Tfrm_main::ForgetEditors()
{
    TableEditor** const editors[] = { &ed_empty, &ed_base, &ed_sysparam, &ed_exttable, &ed_msgtable,
        &ed_timetable, &ed_profile, &ed_menu, &ed_mailbox, &ed_deviceinfo, &ed_clock };
    for (TableEditor** editor : editors) {
        auto* frame = dynamic_cast<QWidget*>(*editor);
        if (frame && (frame == pnl_editor || pnl_editor->isAncestorOf(frame)))
            *editor = nullptr;
    }
}
