#include "ui/shell/main_window.h"

#include "core/startup_base.h"
#include "core/stored_settings.h"
#include "mail/report_model.h"
#include "model/current_model.h"
#include "ui/shell/small_dialogs.h"

#include <QTimer>

// The main window's first show: the stored settings (the device-type dialog at the very first
// start), the device model, the start-up base and automatic mode.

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
