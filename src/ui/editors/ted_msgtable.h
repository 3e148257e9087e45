#pragma once

#include "ui/editors/tlx_editor.h"
#include "ui/kit/wav_player.h"

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The editor of one message: the name of its WAV file, a button that copies a chosen file into
// the message's sub-folder of the base's message folder and names it, one that clears the name
// (the file stays), and a player for the file.
class Ted_msgtable : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_msgtable(QWidget* parent = nullptr);
    ~Ted_msgtable() override;

    void LoadTable(LX_TABLE* table) override;
    // A message playing stops.
    void LeaveTable() override;

    // Replaces the player (by default the media framework's).
    void setPlayer(std::unique_ptr<WavPlayer> player);
    WavPlayer* player();

    // The sub-folder of the edited message in the message folder (ending in "/"); empty when the
    // base has no message folder yet.
    QString messageSubFolder() const;

    void btOpenClick();
    void bt_RemoveClick();
    void mp1PlayClick();
    void mp1PauseClick();
    void mp1StopClick();

    QGroupBox* gb_file = nullptr;
    QLabel* lb_file = nullptr;
    QLineEdit* me = nullptr;
    QPushButton* btOpen = nullptr;
    QPushButton* bt_Remove = nullptr;
    QWidget* mp1 = nullptr;
    QToolButton* mp1Play = nullptr;
    QToolButton* mp1Pause = nullptr;
    QToolButton* mp1Stop = nullptr;

private:
    // Opens `path` in the player and enables it; a missing file leaves it disabled, a file the
    // player refuses too, after a message box.
    bool openInPlayer(const QString& path);
    void closePlayer();
    void setPlayerEnabled(bool enabled);

    std::unique_ptr<WavPlayer> m_player;
};
