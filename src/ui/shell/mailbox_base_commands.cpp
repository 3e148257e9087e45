#include "ui/shell/main_window.h"

#include "core/stored_settings.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_error.h"
#include "model/notifier.h"
#include "tables/lx_mailaccess_base.h"
#include "tables/mailbox_base_file.h"
#include "ui/kit/lx_treeview.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/kit/message_boxes.h"
#include "ui/kit/modal_seam.h"
#include "ui/kit/wait_cursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The mailbox base in the main window: "Открыть...", "Импортировать...", "Сохранить" and
// "Сохранить как..." of the file menu, and the unsaved-changes question that every command
// replacing the base shown (and the window's close) asks first.

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The folder of the program's own file dialogs for settings bases.
QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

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
