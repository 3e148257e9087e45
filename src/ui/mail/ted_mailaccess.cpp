#include "ui/mail/ted_mailaccess.h"

#include "ui/kit/qt_wav_player.h"
#include "link/mailbox_device.h"
#include "mail/delivery_ledger.h"
#include "tables/lx_table_mailaccess.h"
#include "mail/message_sender.h"
#include "ui/mail/tfrm_dir.h"
#include "ui/mail/tfrm_email.h"
#include "ui/mail/tfrm_mailsettings.h"
#include "model/cp1251.h"
#include "model/lx_error.h"
#include "model/lx_message.h"
#include "model/notifier.h"
#include "ui/kit/modal_seam.h"
#include "ui/kit/operation_status.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

QByteArray messageKey(int index)
{
    return "RTMessages[" + QByteArray::number(index) + ']';
}

QByteArray flagKey(int index)
{
    return "RTIsNew[" + QByteArray::number(index) + ']';
}

// The date text of a message; a time stamp the device garbled shows as "<BAD DATE>" instead
// of ending the action.
QByteArray dateText(const LX_MESSAGE* message)
{
    if (!message)
        return {};
    try {
        return message->MessageDateTimeText();
    } catch (const LX_ERROR&) {
        return "<BAD DATE>";
    }
}

QString minutesSeconds(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QString::asprintf("%i:%02i", int(seconds / 60), int(seconds % 60));
}

// What status panel 0 says while the window's device operations run.
const char* const kConnecting = "Подключение к ящику...";
const char* const kDownloading = "Загрузка сообщения...";

} // namespace

// Marks an operation under way (a device operation or a send). A load asked for from outside
// meanwhile (the main window selecting another node while a wait lets events through) stops a
// device operation and runs once the outermost operation has ended.
class Ted_mailaccess::BusyScope {
public:
    BusyScope(Ted_mailaccess* window, bool deviceOperation)
        : m_window(window)
        , m_device(deviceOperation)
    {
        ++m_window->m_busy;
        if (m_device)
            ++m_window->m_deviceBusy;
    }
    ~BusyScope()
    {
        if (!m_window)
            return;
        if (m_device)
            --m_window->m_deviceBusy;
        if (--m_window->m_busy == 0 && m_window->m_reloadPending) {
            m_window->m_reloadPending = false;
            LX_TABLE* table = m_window->m_pendingTable;
            m_window->m_pendingTable = nullptr;
            QTimer::singleShot(0, m_window, [window = m_window, table] { window->LoadTable(table); });
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QPointer<Ted_mailaccess> m_window;
    bool m_device;
};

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
    if (m_player)
        m_player->close();
}

QWidget* Ted_mailaccess::buildMessagesPage()
{
    auto* page = new QWidget(pc_Mail);
    auto* layout = new QVBoxLayout(page);

    auto* counts = new QHBoxLayout;
    lbl_TotalMessages = new QLabel(page);
    lbl_TotalMessages->setObjectName(QStringLiteral("lbl_TotalMessages"));
    lbl_NewMessages = new QLabel(page);
    lbl_NewMessages->setObjectName(QStringLiteral("lbl_NewMessages"));
    counts->addWidget(lbl_TotalMessages);
    counts->addSpacing(24);
    counts->addWidget(lbl_NewMessages);
    counts->addStretch(1);
    layout->addLayout(counts);

    grd_Messages = new QTableWidget(page);
    grd_Messages->setObjectName(QStringLiteral("grd_Messages"));
    grd_Messages->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd_Messages->setSelectionMode(QAbstractItemView::SingleSelection);
    grd_Messages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd_Messages->verticalHeader()->hide();
    grd_Messages->horizontalHeader()->setSectionsClickable(false);
    layout->addWidget(grd_Messages, 1);
    connect(
        grd_Messages, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
            if (row != previousRow && row >= 0)
                selectMessage(row);
        });

    auto* player = new QHBoxLayout;
    mp_Mail = new QWidget(page);
    mp_Mail->setObjectName(QStringLiteral("mp_Mail"));
    auto* buttons = new QHBoxLayout(mp_Mail);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto makeButton = [this, buttons](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* button = new QToolButton(mp_Mail);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        buttons->addWidget(button);
        return button;
    };
    mp_MailPlay = makeButton("mp_MailPlay", QStyle::SP_MediaPlay, QStringLiteral("Воспроизвести"));
    mp_MailPause = makeButton("mp_MailPause", QStyle::SP_MediaPause, QStringLiteral("Пауза"));
    mp_MailStop = makeButton("mp_MailStop", QStyle::SP_MediaStop, QStringLiteral("Стоп"));
    connect(mp_MailPlay, &QToolButton::clicked, this, &Ted_mailaccess::mp_MailPlayClick);
    connect(mp_MailPause, &QToolButton::clicked, this, &Ted_mailaccess::mp_MailPauseClick);
    connect(mp_MailStop, &QToolButton::clicked, this, &Ted_mailaccess::mp_MailStopClick);
    player->addWidget(mp_Mail);
    lbl_MessageData = new QLabel(page);
    lbl_MessageData->setObjectName(QStringLiteral("lbl_MessageData"));
    player->addWidget(lbl_MessageData, 1);
    layout->addLayout(player);

    auto* track = new QHBoxLayout;
    tb_Mail = new QSlider(Qt::Horizontal, page);
    tb_Mail->setObjectName(QStringLiteral("tb_Mail"));
    tb_Mail->setRange(0, 1000);
    connect(tb_Mail, &QSlider::valueChanged, this, &Ted_mailaccess::tb_MailChange);
    lbl_TimeTrack = new QLabel(page);
    lbl_TimeTrack->setObjectName(QStringLiteral("lbl_TimeTrack"));
    track->addWidget(tb_Mail, 1);
    track->addWidget(lbl_TimeTrack);
    layout->addLayout(track);

    auto* actions = new QHBoxLayout;
    bt_MessageSave = new QPushButton(QStringLiteral("Сохранить..."), page);
    bt_MessageSave->setObjectName(QStringLiteral("bt_MessageSave"));
    bt_MessageSave->setToolTip(QStringLiteral("Сохранить сообщение на компьютере"));
    bt_MessageEmail = new QPushButton(QStringLiteral("Отправить по e-mail..."), page);
    bt_MessageEmail->setObjectName(QStringLiteral("bt_MessageEmail"));
    bt_MessageDelete = new QPushButton(QStringLiteral("Удалить"), page);
    bt_MessageDelete->setObjectName(QStringLiteral("bt_MessageDelete"));
    bt_MessageClearBox = new QPushButton(QStringLiteral("Удалить все"), page);
    bt_MessageClearBox->setObjectName(QStringLiteral("bt_MessageClearBox"));
    for (QPushButton* button : { bt_MessageSave, bt_MessageEmail, bt_MessageDelete, bt_MessageClearBox })
        actions->addWidget(button);
    actions->addStretch(1);
    layout->addLayout(actions);
    connect(bt_MessageSave, &QPushButton::clicked, this, &Ted_mailaccess::bt_MessageSaveClick);
    connect(bt_MessageEmail, &QPushButton::clicked, this, &Ted_mailaccess::bt_MessageEmailClick);
    connect(bt_MessageDelete, &QPushButton::clicked, this, &Ted_mailaccess::bt_MessageDeleteClick);
    connect(bt_MessageClearBox, &QPushButton::clicked, this, &Ted_mailaccess::bt_MessageClearBoxClick);
    return page;
}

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

void Ted_mailaccess::setPlayer(std::unique_ptr<WavPlayer> player)
{
    if (m_player)
        m_player->close();
    m_player = std::move(player);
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

int Ted_mailaccess::newCount() const
{
    int count = 0;
    for (int i = 0; i < m_total; ++i) {
        const LX_RECORD* flag = m_table->FindRecord(flagKey(i));
        if (flag && flag->GetInt() != 0)
            ++count;
    }
    return count;
}

void Ted_mailaccess::fillMessages()
{
    m_total
        = qBound(0, m_table->FindRecord("RTTotalMsgs")->GetInt(), int(LX_TABLE_MAILACCESS::kMessageSlots));
    grd_Messages->setEnabled(true);
    lbl_TotalMessages->show();
    lbl_NewMessages->show();
    for (QPushButton* button : { bt_MessageSave, bt_MessageEmail, bt_MessageDelete, bt_MessageClearBox })
        button->setEnabled(m_total > 0);
    mp_Mail->setEnabled(true);
    tb_Mail->setEnabled(true);

    {
        const QSignalBlocker blocker(grd_Messages);
        grd_Messages->setColumnCount(3);
        grd_Messages->setHorizontalHeaderLabels(
            { QString(), QStringLiteral("Время"), QStringLiteral("Продолжительность") });
        grd_Messages->setColumnWidth(0, 15);
        grd_Messages->setColumnWidth(1, 180);
        grd_Messages->setColumnWidth(2, 150);
        grd_Messages->setRowCount(m_total);
        for (int i = 0; i < m_total; ++i) {
            const LX_MESSAGE* message = messageValue(i);
            const LX_RECORD* flag = m_table->FindRecord(flagKey(i));
            grd_Messages->setItem(
                i, 0, new QTableWidgetItem(flag && flag->GetInt() != 0 ? QStringLiteral("Н") : QString()));
            grd_Messages->setItem(i, 1, new QTableWidgetItem(u(dateText(message))));
            grd_Messages->setItem(
                i, 2, new QTableWidgetItem(message ? u(message->MessageDurationText()) : QString()));
        }
        if (m_total > 0)
            grd_Messages->setCurrentCell(0, 0);
    }

    if (m_total == 0) {
        lbl_TotalMessages->setText(QStringLiteral("Нет сообщений"));
        lbl_NewMessages->setText(QString());
        forgetSelection();
    } else {
        lbl_TotalMessages->setText(QStringLiteral("Всего сообщений: ") + QString::number(m_total));
        showNewCount();
        selectMessage(0);
    }
    bt_MailboxSettings->setEnabled(true);
}

void Ted_mailaccess::showNewCount()
{
    lbl_NewMessages->setText(QStringLiteral("Новых сообщений: ") + QString::number(newCount()));
}

void Ted_mailaccess::setPlayerButtons(bool play, bool pause, bool stop)
{
    mp_MailPlay->setEnabled(play);
    mp_MailPause->setEnabled(pause);
    mp_MailStop->setEnabled(stop);
}

void Ted_mailaccess::setTrackBar(int position)
{
    const QSignalBlocker blocker(tb_Mail);
    tb_Mail->setValue(position);
}

QByteArray Ted_mailaccess::durationText() const
{
    const LX_MESSAGE* message = messageValue(m_selected);
    return message ? message->MessageDurationText() : QByteArray("0:00");
}

void Ted_mailaccess::showTrackTime(int seconds)
{
    lbl_TimeTrack->setText(minutesSeconds(seconds) + QLatin1Char('/') + u(durationText()));
}

void Ted_mailaccess::forgetSelection()
{
    mp_Mail->setEnabled(false);
    tb_Mail->setEnabled(false);
    lbl_MessageData->clear();
    lbl_TimeTrack->clear();
    for (QPushButton* button : { bt_MessageSave, bt_MessageEmail, bt_MessageDelete, bt_MessageClearBox })
        button->setEnabled(false);
    m_selected = -1;
}

void Ted_mailaccess::selectMessage(int index)
{
    if (index < 0 || index >= m_total || !isConnected() || !m_table) {
        closePlayer();
        forgetSelection();
        return;
    }
    if (m_player
        && (m_player->state() == WavPlayer::State::Playing
            || m_player->state() == WavPlayer::State::Paused)) {
        m_player->stop();
        m_player->close();
    }
    tmr_Mail->stop();
    setPlayerButtons(true, false, false);
    mp_Mail->setEnabled(true);
    m_selected = index;
    if (grd_Messages->currentRow() != index) {
        const QSignalBlocker blocker(grd_Messages);
        grd_Messages->setCurrentCell(index, 0);
    }
    lbl_MessageData->setText(u(dateText(messageValue(index))));
    lbl_MessageData->show();
    lbl_TimeTrack->setText(QStringLiteral("0:00/") + u(durationText()));
    lbl_TimeTrack->show();
    tb_Mail->setEnabled(true);
    setTrackBar(0);
    for (QPushButton* button : { bt_MessageSave, bt_MessageEmail, bt_MessageDelete, bt_MessageClearBox })
        button->setEnabled(true);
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

void Ted_mailaccess::mp_MailPlayClick()
{
    if (m_busy > 0 || m_selected < 0)
        return;
    WavPlayer* wav = player();
    if (wav->state() == WavPlayer::State::Paused) {
        continuePlaying();
        return;
    }
    setPlayerButtons(false, false, false);
    const int index = m_selected;
    const QString path = makeFileReady();
    if (m_selected != index)
        return; // another message was selected while this one was downloaded
    if (!wav->open(path)) {
        mp_Mail->setEnabled(false);
        tmr_Mail->stop();
        Notifier::current().showMessage(CP("Ошибка ") + QByteArray::number(wav->errorNumber()) + ": "
            + Cp1251::fromUnicode(wav->errorText()));
        return;
    }
    continuePlaying();
}

void Ted_mailaccess::continuePlaying()
{
    WavPlayer* wav = player();
    setPlayerButtons(false, true, true);
    wav->setPositionMs(wav->lengthMs() * tb_Mail->value() / 1000);
    wav->play();
    tmr_Mail->start();
}

void Ted_mailaccess::mp_MailPauseClick()
{
    if (!m_player || m_player->state() != WavPlayer::State::Playing)
        return;
    m_player->pause();
    setPlayerButtons(true, false, true);
    tmr_Mail->stop();
}

void Ted_mailaccess::mp_MailStopClick()
{
    if (m_busy > 0)
        return;
    selectMessage(m_selected);
}

void Ted_mailaccess::showStoppedPlayer()
{
    tmr_Mail->stop();
    setPlayerButtons(true, false, false);
    lbl_TimeTrack->setText(QStringLiteral("0:00/") + u(durationText()));
    setTrackBar(0);
}

void Ted_mailaccess::tmr_MailTimer()
{
    if (!m_player || m_player->state() == WavPlayer::State::Stopped
        || m_player->state() == WavPlayer::State::Closed) {
        showStoppedPlayer();
        return;
    }
    if (m_player->state() != WavPlayer::State::Playing)
        return;
    const qint64 length = m_player->lengthMs();
    const qint64 position = m_player->positionMs();
    if (length > 0)
        setTrackBar(int(qBound(qint64(0), position * 1000 / length, qint64(1000))));
    // The played time to the nearest second, so that the label keeps pace with the track bar
    // (whole seconds alone stood up to a second behind it and never reached the length), and
    // never past the duration the label shows beside it.
    qint64 seconds = (qMax(qint64(0), position) + 500) / 1000;
    int duration = 0;
    if (const LX_MESSAGE* message = messageValue(m_selected); message && message->MessageDurationSeconds(duration))
        seconds = qMin(seconds, qint64(duration));
    showTrackTime(int(seconds));
}

void Ted_mailaccess::tb_MailChange()
{
    if (m_player && m_player->state() == WavPlayer::State::Playing) {
        continuePlaying();
        return;
    }
    if (m_selected < 0)
        return;
    int seconds = 0;
    if (const LX_MESSAGE* message = messageValue(m_selected))
        message->MessageDurationSeconds(seconds);
    showTrackTime(int(qint64(tb_Mail->value()) * seconds / 1000));
}

QString Ted_mailaccess::askSavePath(const QString& proposed)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = QStringLiteral("Сохранить сообщение");
    request.directory = proposed;
    request.filter = QStringLiteral("Файлы сообщений (*.wav)");
    request.defaultSuffix = QStringLiteral("wav");
    return FileDialogSeam::choose(this, request);
}

bool Ted_mailaccess::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Предупреждение"), text,
        QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("msg_Confirm"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    return ModalSeam::run(box) == QMessageBox::Ok;
}

void Ted_mailaccess::bt_MessageSaveClick()
{
    if (m_busy > 0 || m_selected < 0)
        return;
    closePlayer();
    showStoppedPlayer();
    const int index = m_selected;
    const QString source = makeFileReady();
    if (source.isEmpty() || m_selected != index)
        return;
    const QString name = QFileInfo(source).fileName();
    const QString proposed = m_saveFolder.isEmpty() ? name : QDir(m_saveFolder).filePath(name);
    const QString target = askSavePath(proposed);
    if (target.isEmpty())
        return;
    // Replace the chosen file as a whole: until the copy is complete the old file stays.
    QFile in(source);
    QSaveFile out(target);
    bool saved = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    while (saved && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        saved = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    saved = saved && in.error() == QFileDevice::NoError && out.commit();
    if (!saved) {
        out.cancelWriting();
        Notifier::current().showMessage(
            CP("Не удалось сохранить сообщение в файл ") + Cp1251::fromUnicode(target));
    }
}

void Ted_mailaccess::bt_MessageEmailClick()
{
    if (m_busy > 0 || m_selected < 0)
        return;
    closePlayer();
    showStoppedPlayer();
    if (!frm_Email->ask(u(m_table->FindRecord("PCFwdEmail")->GetText())))
        return;
    const QByteArray address = Cp1251::fromUnicode(frm_Email->text());
    const int index = m_selected;
    const QByteArray owner = m_table->FindRecord("OwnerNum")->GetValue();
    const QByteArray descriptor = messageValue(index) ? messageValue(index)->GetValue() : QByteArray();
    const QByteArray again = m_ledger ? m_ledger->resendQuestion(owner, descriptor) : QByteArray();
    if (!again.isEmpty() && (!confirm(u(again)) || m_selected != index))
        return;
    const QString path = makeFileReady();
    if (path.isEmpty() || m_selected != index)
        return;
    MessageSender* sender = m_sender ? m_sender() : nullptr;
    if (!sender)
        return;
    const QByteArray subject = CP("Голосовое сообщение на ящик ")
        + m_table->FindRecord("OwnerNum")->GetValue() + CP(" в ") + dateText(messageValue(index));
    const BusyScope busy(this, false);
    if (sender->SendMessage(address, subject, path, false).ok && m_ledger)
        m_ledger->record(DeliveryLedger::Kind::Sent, owner, descriptor, address);
}

void Ted_mailaccess::bt_MessageDeleteClick()
{
    if (m_busy > 0 || m_selected < 0 || !m_device)
        return;
    const int index = m_selected;
    {
        const BusyScope busy(this, true);
        {
            const OperationStatus status(CP(kConnecting));
            // Found by its descriptor: the list may have closed up since it was read.
            QList<MessageStep> steps { { { index, messageValue(index) ? messageValue(index)->GetValue() : "-" },
                MessageStep::Action::Delete } };
            m_device->FinishMessages(*m_table, steps);
        }
        loadMailbox(m_table);
    }
    if (m_total > 0)
        selectMessage(qMin(index, m_total - 1));
}

void Ted_mailaccess::bt_MessageClearBoxClick()
{
    if (m_busy > 0 || !m_device || !m_table)
        return;
    if (!confirm(QStringLiteral("Удалить все сообщения из ящика?")))
        return;
    const BusyScope busy(this, true);
    {
        const OperationStatus status(CP(kConnecting));
        m_device->ClearMailbox(*m_table);
    }
    loadMailbox(m_table);
}

void Ted_mailaccess::btn_DownloadPathClick()
{
    if (!frm_dir->ask(me_DownloadPath->text()))
        return;
    me_DownloadPath->setText(frm_dir->path());
}

void Ted_mailaccess::bt_MailboxSettingsClick()
{
    if (m_busy > 0 || !m_table || !m_device)
        return;
    if (!frm_mailsettings->edit(*m_table))
        return;
    const BusyScope busy(this, true);
    const OperationStatus status(CP(kConnecting));
    m_device->WriteMailbox(*m_table);
}
