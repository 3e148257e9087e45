/*
 * Builds the settings page and ties its fields to the mailbox table's records. bindSettings must
 * run once m_table is set, because it looks up each record by key. The folder button fills the
 * download path from the folder dialog. The device settings button edits the table in its own
 * dialog and, only when that dialog is accepted, writes the table to the device under a device
 * busy mark and a status message.
 */
#include "ui/mail/ted_mailaccess.h"

#include "link/mailbox_device.h"
#include "tables/lx_table_mailaccess.h"
#include "ui/kit/operation_status.h"
#include "ui/mail/ted_mailaccess_shared.h"
#include "ui/mail/tfrm_dir.h"
#include "ui/mail/tfrm_mailsettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The mailbox access window's "Настройки" page: the mailbox's stored settings, edited in any
// state, and "Параметры ящика...", the mailbox's device settings, written while connected.

using namespace MailAccessText;

// Stacks the password box, the automatic-receiving group and the device settings button, with a
// stretch beneath them to hold everything at the top.
QWidget* Ted_mailaccess::buildSettingsPage()
{
    auto* page = new QWidget(pc_Mail);
    auto* layout = new QVBoxLayout(page);

    auto* password = new QGroupBox(QStringLiteral("Пароль доступа к ящику:"), page);
    auto* passwordLayout = new QHBoxLayout(password);
    me_Pwd = new QLineEdit(password);
    me_Pwd->setObjectName(QStringLiteral("me_Pwd"));
    passwordLayout->addWidget(me_Pwd);
    passwordLayout->addStretch(1);
    layout->addWidget(password);

    auto* automatic = new QGroupBox(QStringLiteral("Получение сообщений в автоматическом режиме"), page);
    auto* grid = new QGridLayout(automatic);
    ch_SaveLocally = new QCheckBox(QStringLiteral("Сохранять сообщения локально"), automatic);
    ch_SaveLocally->setObjectName(QStringLiteral("ch_SaveLocally"));
    // The check boxes span all three grid columns, so they sit above the rows of label, field and
    // button they govern.
    grid->addWidget(ch_SaveLocally, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Локальная папка:"), automatic), 1, 0);
    me_DownloadPath = new QLineEdit(automatic);
    me_DownloadPath->setObjectName(QStringLiteral("me_DownloadPath"));
    grid->addWidget(me_DownloadPath, 1, 1);
    btn_DownloadPath = new QPushButton(QStringLiteral("Обзор  ..."), automatic);
    btn_DownloadPath->setObjectName(QStringLiteral("btn_DownloadPath"));
    grid->addWidget(btn_DownloadPath, 1, 2);
    ch_FwdToEmail = new QCheckBox(QStringLiteral("Пересылать сообщения на e-mail"), automatic);
    ch_FwdToEmail->setObjectName(QStringLiteral("ch_FwdToEmail"));
    grid->addWidget(ch_FwdToEmail, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Адрес e-mail:"), automatic), 3, 0);
    me_FwdEmail = new QLineEdit(automatic);
    me_FwdEmail->setObjectName(QStringLiteral("me_FwdEmail"));
    grid->addWidget(me_FwdEmail, 3, 1, 1, 2);
    ch_DeleteAfterDownload
        = new QCheckBox(QStringLiteral("Удалять сообщения из ящика после загрузки"), automatic);
    ch_DeleteAfterDownload->setObjectName(QStringLiteral("ch_DeleteAfterDownload"));
    grid->addWidget(ch_DeleteAfterDownload, 4, 0, 1, 3);
    layout->addWidget(automatic);

    auto* settingsRow = new QHBoxLayout;
    bt_MailboxSettings = new QPushButton(QStringLiteral("Параметры ящика..."), page);
    bt_MailboxSettings->setObjectName(QStringLiteral("bt_MailboxSettings"));
    settingsRow->addWidget(bt_MailboxSettings);
    settingsRow->addStretch(1);
    layout->addLayout(settingsRow);
    layout->addStretch(1);

    connect(btn_DownloadPath, &QPushButton::clicked, this, &Ted_mailaccess::btn_DownloadPathClick);
    connect(bt_MailboxSettings, &QPushButton::clicked, this, &Ted_mailaccess::bt_MailboxSettingsClick);
    return page;
}

// The text fields commit to their records while the user types and refresh the caption; the check
// boxes commit on each click. A key missing from the table hands bindText or bindCheck whatever
// FindRecord returns for it.
void Ted_mailaccess::bindSettings()
{
    TextOptions typing;
    typing.commitWhileTyping = true;
    typing.refreshCaption = true;
    CheckOptions clicking;
    clicking.commitOnClick = true;
    bindText(me_Pwd, m_table->FindRecord("Pwd"), typing);
    bindCheck(ch_SaveLocally, m_table->FindRecord("PCSaveLocally"), clicking);
    bindText(me_DownloadPath, m_table->FindRecord("PCDownloadPath"), typing);
    bindCheck(ch_FwdToEmail, m_table->FindRecord("PCFwdToEmail"), clicking);
    bindText(me_FwdEmail, m_table->FindRecord("PCFwdEmail"), typing);
    bindCheck(ch_DeleteAfterDownload, m_table->FindRecord("PCDeleteAfterDownload"), clicking);
}

void Ted_mailaccess::btn_DownloadPathClick()
{
    // Cancelling the folder dialog leaves the download path as it was.
    if (!frm_dir->ask(me_DownloadPath->text()))
        return;
    me_DownloadPath->setText(frm_dir->path());
}

void Ted_mailaccess::bt_MailboxSettingsClick()
{
    // Writing needs a table and a device, and refuses while another operation is under way.
    if (m_busy > 0 || !m_table || !m_device)
        return;
    // A dialog that is not accepted writes nothing to the device.
    if (!frm_mailsettings->edit(*m_table))
        return;
    const BusyScope busy(this, true);
    // The status goes out of scope before the busy mark, so a load queued during the write is
    // posted only once the status has gone.
    const OperationStatus status(CP(kConnecting));
    m_device->WriteMailbox(*m_table);
}
