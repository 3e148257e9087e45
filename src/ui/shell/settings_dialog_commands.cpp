/*
 * Handlers for the main window's settings menu items. Each one creates its dialog on first use,
 * parented to the main window, and reuses it afterwards; the global QPointer handles become null
 * if a dialog is deleted, so it is built again. The chosen values are written into m_settings. The
 * device-type and port handlers then call ApplyWindowMode with the current mode and connection
 * state so the window follows the new choice. The automatic-mode handler passes the log file on to
 * the report.
 */
#include "ui/shell/main_window.h"

#include "core/network_port.h"
#include "core/stored_settings.h"
#include "mail/report_model.h"
#include "model/current_model.h"
#include "model/device_model_row.h"
#include "ui/mail/auto_mode_settings_dialog.h"
#include "ui/mail/smtp_settings_dialog.h"
#include "ui/shell/small_dialogs.h"

#include <QDialog>

// The main window's settings dialogs ("Тип устройства...", "COM порт...", "Автоматический
// режим...", "Настройки e-mail...") and "О программе...".

void Tfrm_main::mn_DeviceTypeClick()
{
    if (!frm_new)
        frm_new = new Tfrm_new(this);
    // Row 0 is the fallback when no row matches the current ConfigID. When several rows match, the
    // last one wins: for ConfigIDs A, B, A with A current, current ends at 2.
    int current = 0;
    for (int i = 0; i < ModelRowCount(); ++i)
        if (ModelRow(i)->ConfigID == currentModel().ConfigID())
            current = i;
    const int result = frm_new->Choose(current);
    const int row = frm_new->selectedRow();
    // OK with no row selected counts as cancel.
    if (result != QDialog::Accepted || row < 0)
        return;
    // The model is switched first and only then stored, both from the same chosen row.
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
    // The stored COM port is 1-based: index 4 ("COM5") is stored as 5. On cancel, with a network
    // port, or with no selection, the existing value is written back unchanged.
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
    // This runs whether or not the dialog was accepted. The log file is passed only while logging
    // is on; otherwise an empty string is passed.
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
