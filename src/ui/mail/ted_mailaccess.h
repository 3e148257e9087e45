#pragma once

#include "ui/editors/tlx_editor.h"
#include "ui/kit/track_bar.h"
#include "ui/kit/wav_player.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class DeliveryLedger;
class LX_MESSAGE;
class LX_TABLE_MAILACCESS;
class MailboxDevice;
class MessageSender;
class ProgressivePlayer;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class Tfrm_Email;
class Tfrm_dir;
class Tfrm_mailsettings;

// The mailbox access window: the editor panel of one mailbox of the mailbox base. While the
// program is connected it reads the mailbox from the device and lists its messages, plays them,
// saves them, e-mails them and deletes them; in any state it edits the mailbox's stored
// settings, and while connected the mailbox's device settings.
//
// Downloaded messages stay in the temp folder under their message file name until the next
// start, so a message played, saved or sent twice is downloaded once. A message played before
// it is there plays while it downloads (ted_mailaccess_stream.cpp).
class Ted_mailaccess : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_mailaccess(QWidget* parent = nullptr);
    ~Ted_mailaccess() override;

    // What the window works with (set by the main window at start-up; not owned).
    void setDevice(MailboxDevice* device) { m_device = device; }
    // The main window's connected flag.
    void setConnectedSource(std::function<bool()> connected) { m_connected = std::move(connected); }
    // The e-mail sender with the settings in force at the time of a send (may answer null:
    // nothing is sent). The sender must outlive the send.
    void setSenderSource(std::function<MessageSender*()> sender) { m_sender = std::move(sender); }
    // The delivery ledger: a message e-mailed before is e-mailed again only when the user says
    // so, and every e-mail sent here is added. Null: none. Not owned.
    void setLedger(DeliveryLedger* ledger) { m_ledger = ledger; }
    // The program's temp folder.
    void setTempFolder(const QString& folder) { m_tempFolder = folder; }
    // Replaces the player of downloaded files (by default the media framework's). A window
    // whose player was replaced plays a message only once it is downloaded, unless it is also
    // given a stream player.
    void setPlayer(std::unique_ptr<WavPlayer> player);
    WavPlayer* player();
    // Replaces the player that plays a message while it downloads (by default one on the
    // platform's sound output); null: messages play once downloaded.
    void setStreamPlayer(std::unique_ptr<ProgressivePlayer> player);
    ProgressivePlayer* streamPlayer();
    // The player in use for the selected message: the stream player while it plays a message
    // that is downloading or was downloaded so, otherwise the file player.
    WavPlayer* activePlayer();

    // Loads the mailbox (reads it from the device when connected). A table that is not a
    // mailbox of the mailbox base shows nothing.
    void LoadTable(LX_TABLE* table) override;
    // Every settings field has committed as it changed; a message playing stops.
    void LeaveTable() override;

    LX_TABLE_MAILACCESS* mailbox() const { return m_table; }
    // The selected message's index, -1 when none.
    int selectedIndex() const { return m_selected; }
    // Selects message `index` (as a click on its row does); outside the list forgets the
    // selection.
    void selectMessage(int index);

    // Event handlers.
    void mp_MailPlayClick();
    void mp_MailPauseClick();
    void mp_MailStopClick();
    // A double click on a message's row selects it and plays it.
    void grd_MessagesDblClick(int row);
    void tmr_MailTimer();
    void tb_MailChange();
    void bt_MessageSaveClick();
    void bt_MessageEmailClick();
    void bt_MessageDeleteClick();
    void bt_MessageClearBoxClick();
    void btn_DownloadPathClick();
    void bt_MailboxSettingsClick();

    // Page control and pages.
    QTabWidget* pc_Mail = nullptr;
    QWidget* ts_Messages = nullptr;
    QWidget* ts_Settings = nullptr;
    // "Сообщения"
    QLabel* lbl_TotalMessages = nullptr;
    QLabel* lbl_NewMessages = nullptr;
    QTableWidget* grd_Messages = nullptr;
    QWidget* mp_Mail = nullptr;
    QToolButton* mp_MailPlay = nullptr;
    QToolButton* mp_MailPause = nullptr;
    QToolButton* mp_MailStop = nullptr;
    QLabel* lbl_MessageData = nullptr;
    TrackBar* tb_Mail = nullptr;
    QLabel* lbl_TimeTrack = nullptr;
    QPushButton* bt_MessageSave = nullptr;
    QPushButton* bt_MessageEmail = nullptr;
    QPushButton* bt_MessageDelete = nullptr;
    QPushButton* bt_MessageClearBox = nullptr;
    QTimer* tmr_Mail = nullptr;
    // "Настройки"
    QLineEdit* me_Pwd = nullptr;
    QCheckBox* ch_SaveLocally = nullptr;
    QLineEdit* me_DownloadPath = nullptr;
    QPushButton* btn_DownloadPath = nullptr;
    QCheckBox* ch_FwdToEmail = nullptr;
    QLineEdit* me_FwdEmail = nullptr;
    QCheckBox* ch_DeleteAfterDownload = nullptr;
    QPushButton* bt_MailboxSettings = nullptr;

    // The dialogs, created with the window.
    Tfrm_dir* frm_dir = nullptr;
    Tfrm_Email* frm_Email = nullptr;
    Tfrm_mailsettings* frm_mailsettings = nullptr;

    // The initial folder of the message-save dialog.
    QString saveFolder() const { return m_saveFolder; }

protected:
    // Asks where to save `proposed` (a path); empty when cancelled.
    virtual QString askSavePath(const QString& proposed);
    // The warning question with OK and "Отмена"; true on OK.
    virtual bool confirm(const QString& text);

private:
    class BusyScope;

    QWidget* buildMessagesPage();
    QWidget* buildSettingsPage();
    void loadMailbox(LX_TABLE* table);
    void resetState();
    bool isConnected() const;
    void fillMessages();
    void bindSettings();
    void setPlayerButtons(bool play, bool pause, bool stop);
    void continuePlaying();
    // Opens `path` in the file player and plays it from the track bar's position; a file it
    // cannot open disables the player and shows why.
    void playFile(const QString& path);
    void showStoppedPlayer();
    void showTrackTime(int seconds);
    void setTrackBar(int position);
    void forgetSelection();
    // Downloads the selected message into the temp folder unless it is there already;
    // answers its path there.
    QString makeFileReady();
    // Where the selected message's file is in the temp folder (whether or not it is there);
    // empty when it has no file name.
    QString messageFilePath() const;
    // Play of a message not yet downloaded: downloads it while the stream player plays it.
    // False when the message cannot be played so (it is there already, no stream player, no
    // sound output, or the device showed nothing of the transfer): then the file is played.
    bool playWhileDownloading();
    // Shows on the track bar how much of the message playing has arrived.
    void showArrived();
    void showNewCount();
    int newCount() const;
    LX_MESSAGE* messageValue(int index) const;
    QByteArray messageCode(int index) const;
    QByteArray durationText() const;
    void closePlayer();

    LX_TABLE_MAILACCESS* m_table = nullptr;
    int m_total = 0;
    int m_selected = -1;

    MailboxDevice* m_device = nullptr;
    std::function<bool()> m_connected;
    std::function<MessageSender*()> m_sender;
    DeliveryLedger* m_ledger = nullptr;
    QString m_tempFolder;
    std::unique_ptr<WavPlayer> m_player;
    std::unique_ptr<ProgressivePlayer> m_stream;
    bool m_streamDefault = true;
    // The player in use (null: the file player).
    WavPlayer* m_active = nullptr;
    // A download under way plays as it arrives.
    bool m_streaming = false;
    QString m_saveFolder;

    int m_busy = 0;
    int m_deviceBusy = 0;
    bool m_reloadPending = false;
    LX_TABLE* m_pendingTable = nullptr;
};
