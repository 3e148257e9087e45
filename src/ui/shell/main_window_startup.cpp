/*
 * Runs the main window's one-time start-up after it is first shown. The show event queues
 * FirstShow, which loads the stored settings (asking for the device type through a callback when
 * needed), selects the model and the report's log file, and picks the start-up base. A base named
 * on the command line goes through OpenNamedFile, which checks the file's kind first; any other
 * base opens directly. Automatic mode starts only when the stored settings ask for it and a base
 * is open for editing.
 */
#include "ui/shell/main_window.h"

#include "core/startup_base.h"
#include "core/stored_settings.h"
#include "mail/report_model.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/notifier.h"
#include "tables/base_file_kind.h"
#include "ui/shell/small_dialogs.h"

#include <QFileInfo>
#include <QTimer>

// The main window's first show: the stored settings (the device-type dialog at the very first
// start), the device model, the start-up base (a file named on the command line opened after
// what it holds) and automatic mode.

void Tfrm_main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The zero-delay timer runs FirstShow after the show event returns, so dialogs it opens appear
    // over a window that is already shown.
    if (!m_firstShowDone)
        QTimer::singleShot(0, this, &Tfrm_main::FirstShow);
}

void Tfrm_main::FirstShow()
{
    // Guards against repeated shows that queued FirstShow again before the first call set the
    // flag.
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;

    // The callback is given the preselected row, creates the device-type dialog on first use and
    // returns the row the user chose.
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
    // A named file is one given as a non-empty first argument; a base taken from the
    // automatic-mode setting skips the file-kind check.
    const bool named = !m_options.arguments.isEmpty() && !m_options.arguments.first().isEmpty();
    if (path.isEmpty())
        ApplyWindowMode(WindowMode::NoBase, m_connected);
    else if (named)
        OpenNamedFile(path);
    else
        OpenBaseFromPath(path);
    // A failed or refused open leaves NoBase, so automatic mode is not entered.
    if (m_settings->autoModeOn() && m_mode == WindowMode::Editing)
        EnterAutoMode();
}

void Tfrm_main::OpenNamedFile(const QString& path)
{
    // The name is converted to CP1251 bytes because messages are shown as byte strings.
    const QByteArray name = Cp1251::fromUnicode(QFileInfo(path).fileName());
    switch (DetectBaseFileKind(path)) {
    case BaseFileKind::MailboxBase:
        OpenBaseFromPath(path);
        return;
    case BaseFileKind::SettingsBase:
        if (m_options.serviceMode) {
            OpenSettingsBaseFromPath(path);
            return;
        }
        ApplyWindowMode(WindowMode::NoBase, m_connected);
        Notifier::current().showMessage(CP("Файл ") + name
            + CP(" - база настроек устройства. Базы настроек открываются в режиме обслуживания: lirex --service ")
            + name);
        return;
    case BaseFileKind::Unknown:
        break;
    }
    ApplyWindowMode(WindowMode::NoBase, m_connected);
    Notifier::current().showMessage(CP("Файл ") + name
        + CP(" не является ни базой почтовых ящиков (.lmb), ни базой настроек устройства (.lxc, .lyc)"));
}
