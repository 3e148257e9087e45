/*
 * Builds the messages page and keeps its grid, counts, player controls and action buttons in step
 * with the mailbox table. fillMessages reads the message count, clamped to the table's slots, and
 * writes one row per slot from that slot's message and new-flag records. It then either selects
 * the first message or forgets the selection. selectMessage is where m_selected takes a valid row;
 * forgetSelection sets it to -1 and disables the player and actions. Grid signals are blocked
 * whenever the code itself moves the current cell, so that currentCellChanged does not call
 * selectMessage a second time.
 */
#include "ui/mail/ted_mailaccess.h"

#include "tables/lx_table_mailaccess.h"
#include "ui/kit/track_bar.h"
#include "ui/kit/wav_player.h"
#include "ui/mail/ted_mailaccess_shared.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The mailbox access window's message list: the "Сообщения" page, the counts above the list,
// and the selection of a message.

using namespace MailAccessText;

// Stacks, from top to bottom: the counts, the grid, the player buttons with the message's date,
// the track bar with the played time, and the action buttons. Every widget is parented to the
// page.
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
    // Whole rows are selected, one at a time, and cells are never edited, so the current row
    // stands for one message.
    grd_Messages->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd_Messages->setSelectionMode(QAbstractItemView::SingleSelection);
    grd_Messages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd_Messages->verticalHeader()->hide();
    grd_Messages->horizontalHeader()->setSectionsClickable(false);
    layout->addWidget(grd_Messages, 1);
    // Only a move by the user to a real row selects a message; a current row of -1, as when the
    // grid is emptied, is ignored.
    connect(
        grd_Messages, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
            if (row != previousRow && row >= 0)
                selectMessage(row);
        });
    connect(grd_Messages, &QTableWidget::cellDoubleClicked, this,
        [this](int row, int) { grd_MessagesDblClick(row); });

    auto* player = new QHBoxLayout;
    mp_Mail = new QWidget(page);
    mp_Mail->setObjectName(QStringLiteral("mp_Mail"));
    auto* buttons = new QHBoxLayout(mp_Mail);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Each player button is a child of mp_Mail, so enabling or disabling mp_Mail affects all three
    // together.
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
    tb_Mail = new TrackBar(page);
    tb_Mail->setObjectName(QStringLiteral("tb_Mail"));
    // The track bar runs in thousandths of the message's length: value 500 is the middle whatever
    // the duration.
    tb_Mail->setRange(0, 1000);
    // setTrackBar blocks this signal, so only moves by the user reach tb_MailChange.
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

// Counts slots 0 to m_total-1 whose new-flag record exists and is non-zero; a missing record
// counts as heard. With flags 1, 0 and absent over three slots, the result is 1.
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
    // The stored count is clamped: -3 gives 0, and a count above kMessageSlots gives
    // kMessageSlots, so every row has a slot.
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
        // Rebuilding the rows and setting the current cell would fire currentCellChanged; the
        // blocker holds it back, and the selection is made once, explicitly, below.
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
        // An empty box leaves no selection, so m_selected is -1 for the action handlers.
        forgetSelection();
    } else {
        lbl_TotalMessages->setText(QStringLiteral("Всего сообщений: ") + QString::number(m_total));
        showNewCount();
        selectMessage(0);
    }
    // The device settings button is enabled once a mailbox has been filled.
    bt_MailboxSettings->setEnabled(true);
}

void Ted_mailaccess::showNewCount()
{
    lbl_NewMessages->setText(QStringLiteral("Новых сообщений: ") + QString::number(newCount()));
}

// Clears and disables everything that refers to a selected message; the action handlers then see
// m_selected < 0 and do nothing.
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

// An index outside the list, a lost connection or a missing table leaves no selection. Otherwise
// the player is closed and only Play is enabled, the grid row follows with its signals blocked,
// the labels show the date and "0:00/" with the duration, and the track returns to 0.
void Ted_mailaccess::selectMessage(int index)
{
    if (index < 0 || index >= m_total || !isConnected() || !m_table) {
        closePlayer();
        forgetSelection();
        return;
    }
    closePlayer();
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
    // The whole track is shown as arrived: a message picked from the list plays from a file, and
    // only a stream lowers this mark.
    tb_Mail->setArrived(tb_Mail->maximum());
    setTrackBar(0);
    for (QPushButton* button : { bt_MessageSave, bt_MessageEmail, bt_MessageDelete, bt_MessageClearBox })
        button->setEnabled(true);
}
