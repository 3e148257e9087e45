#pragma once

#include "ui/editors/tlx_editor.h"
#include "ui/kit/wav_player.h"

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WavPlayerBar;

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

    QGroupBox* gb_file = nullptr;
    QLabel* lb_file = nullptr;
    QLineEdit* me = nullptr;
    QPushButton* btOpen = nullptr;
    QPushButton* bt_Remove = nullptr;
    // The player of the message's file: enabled while the file is open.
    WavPlayerBar* mp1 = nullptr;
};
