#include "ui/mail/ted_mailaccess.h"

#include "link/mailbox_device.h"
#include "tables/lx_table_mailaccess.h"
#include "ui/kit/operation_status.h"
#include "ui/kit/progressive_player.h"
#include "ui/kit/qt_pcm_output.h"
#include "ui/kit/qt_wav_player.h"
#include "ui/kit/track_bar.h"
#include "ui/mail/ted_mailaccess_shared.h"
#include "ui/mail/tfrm_dir.h"
#include "ui/mail/tfrm_email.h"
#include "ui/mail/tfrm_mailsettings.h"

#include <QDir>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// The mailbox access window's frame: its pages, loading a mailbox (read from the device while
// connected), and the download of a message that playing, saving and e-mailing share. The
// message list, the player, the message actions and the settings page live beside it
// (ted_mailaccess_list.cpp, ted_mailaccess_player.cpp, ted_mailaccess_actions.cpp,
// ted_mailaccess_settings.cpp).

using namespace MailAccessText;

Ted_mailaccess::Ted_mailaccess(QWidget* parent)
    : TLX_EDITOR(parent)
{
    setObjectName(QStringLiteral("ed_mailaccess"));
    auto* layout = new QVBoxLayout(pnl_middle);
    pc_Mail = new QTabWidget(pnl_middle);
    pc_Mail->setObjectName(QStringLiteral("pc_Mail"));
    ts_Messages = buildMessagesPage();
    ts_Settings = buildSettingsPage();
    pc_Mail->addTab(ts_Messages, QStringLiteral("Сообщения"));
    pc_Mail->addTab(ts_Settings, QStringLiteral("Настройки"));
    layout->addWidget(pc_Mail);

    tmr_Mail = new QTimer(this);
    tmr_Mail->setObjectName(QStringLiteral("tmr_Mail"));
    tmr_Mail->setInterval(200);
    connect(tmr_Mail, &QTimer::timeout, this, &Ted_mailaccess::tmr_MailTimer);

    frm_dir = new Tfrm_dir(this);
    frm_Email = new Tfrm_Email(this);
    frm_mailsettings = new Tfrm_mailsettings(this);

    resetState();
}

Ted_mailaccess::~Ted_mailaccess()
{
    closePlayer();
}

void Ted_mailaccess::setPlayer(std::unique_ptr<WavPlayer> player)
{
    closePlayer();
    m_player = std::move(player);
    m_streamDefault = false;
}

void Ted_mailaccess::setStreamPlayer(std::unique_ptr<ProgressivePlayer> player)
{
    closePlayer();
    m_stream = std::move(player);
    m_streamDefault = false;
}

ProgressivePlayer* Ted_mailaccess::streamPlayer()
{
    if (!m_stream && m_streamDefault)
        m_stream = std::make_unique<ProgressivePlayer>(std::make_unique<QtPcmOutput>());
    return m_stream.get();
}

WavPlayer* Ted_mailaccess::activePlayer()
{
    return m_active ? m_active : player();
}

WavPlayer* Ted_mailaccess::player()
{
    if (!m_player)
        m_player = std::make_unique<QtWavPlayer>();
    return m_player.get();
}

bool Ted_mailaccess::isConnected() const
{
    return m_connected && m_connected();
}

void Ted_mailaccess::closePlayer()
{
    tmr_Mail->stop();
    if (m_player)
        m_player->close();
    if (m_stream)
        m_stream->close();
    m_active = nullptr;
}

void Ted_mailaccess::resetState()
{
    closePlayer();
    m_total = 0;
    m_selected = -1;
    grd_Messages->setEnabled(false);
    {
        const QSignalBlocker blocker(grd_Messages);
        grd_Messages->clear();
        grd_Messages->setRowCount(0);
        grd_Messages->setColumnCount(0);
    }
    lbl_MessageData->hide();
    lbl_TimeTrack->hide();
    for (QPushButton* button : { bt_MessageSave, bt_MessageEmail, bt_MessageDelete, bt_MessageClearBox })
        button->setEnabled(false);
    setPlayerButtons(false, false, false);
    mp_Mail->setEnabled(false);
    tb_Mail->setEnabled(false);
    lbl_TotalMessages->setText(QStringLiteral("Всего сообщений: ???"));
    lbl_NewMessages->setText(QStringLiteral("Новых сообщений: ???"));
    bt_MailboxSettings->setEnabled(false);
    for (QWidget* field : std::initializer_list<QWidget*> {
             me_Pwd, ch_SaveLocally, me_DownloadPath, ch_FwdToEmail, me_FwdEmail, ch_DeleteAfterDownload })
        unbind(field);
}

void Ted_mailaccess::LoadTable(LX_TABLE* table)
{
    if (m_busy > 0) {
        // Asked for by the main window while a device operation waits: end that operation
        // and load once it has returned.
        m_pendingTable = table;
        m_reloadPending = true;
        if (m_device && m_deviceBusy > 0)
            m_device->stop();
        return;
    }
    loadMailbox(table);
}

void Ted_mailaccess::loadMailbox(LX_TABLE* table)
{
    TLX_EDITOR::LoadTable(table);
    m_table = dynamic_cast<LX_TABLE_MAILACCESS*>(table);
    resetState();
    if (!m_table) {
        pc_Mail->hide();
        pc_Mail->setEnabled(false);
        return;
    }

    // A mailbox without an owner number has nothing to log into: no pages, no device dialogue.
    const QByteArray owner = m_table->FindRecord("OwnerNum")->GetText();
    if (owner.isEmpty() || owner == "-") {
        pc_Mail->hide();
        pc_Mail->setEnabled(false);
        return;
    }

    bool read = false;
    if (isConnected() && m_device) {
        const BusyScope busy(this, true);
        const OperationStatus status(CP(kConnecting));
        read = m_device->ReadMailbox(*m_table) == Link::kOk;
    }

    // The settings page always shows this mailbox's own stored settings, whether or not the
    // device could be read.
    pc_Mail->show();
    pc_Mail->setEnabled(true);
    bindSettings();
    m_saveFolder = u(m_table->FindRecord("PCDownloadPath")->GetText());

    if (read)
        fillMessages();
}

void Ted_mailaccess::LeaveTable()
{
    // A message does not play on behind another table's editor.
    closePlayer();
    if (m_selected >= 0)
        showStoppedPlayer();
}

LX_MESSAGE* Ted_mailaccess::messageValue(int index) const
{
    LX_RECORD* record = m_table ? m_table->FindRecord(messageKey(index)) : nullptr;
    return record ? dynamic_cast<LX_MESSAGE*>(record->Type.get()) : nullptr;
}

QByteArray Ted_mailaccess::messageCode(int index) const
{
    LX_RECORD* record = m_table ? m_table->FindRecord(messageKey(index)) : nullptr;
    return record ? record->Code : QByteArray();
}

QString Ted_mailaccess::messageFilePath() const
{
    const LX_MESSAGE* message = messageValue(m_selected);
    QByteArray name;
    if (!message || !message->MessageFileName(name) || m_tempFolder.isEmpty())
        return {};
    return QDir(QDir(m_tempFolder).absolutePath()).filePath(u(name));
}

QString Ted_mailaccess::makeFileReady()
{
    const LX_MESSAGE* message = messageValue(m_selected);
    QByteArray name;
    if (!message || !message->MessageFileName(name) || m_tempFolder.isEmpty())
        return {};
    const QString folder = QDir(m_tempFolder).absolutePath();
    const QString path = QDir(folder).filePath(u(name));
    if (QFileInfo(path).isFile())
        return path;
    const int index = m_selected;
    if (m_device) {
        const BusyScope busy(this, true);
        const OperationStatus status(CP(kDownloading));
        // Found by its descriptor: the list may have closed up since it was read.
        m_device->DownloadMessage(*m_table, { index, message->GetValue() }, folder, u(name), true);
    }
    // The mark shows what the mailbox now says of the message (a failed download leaves it new).
    if (QTableWidgetItem* mark = grd_Messages->item(index, 0)) {
        const LX_RECORD* flag = m_table->FindRecord(flagKey(index));
        mark->setText(flag && flag->GetInt() != 0 ? QStringLiteral("Н") : QString());
    }
    showNewCount();
    return path;
}
