#pragma once

#include "ui/kit/wav_player.h"

#include <QWidget>
#include <memory>

class QToolButton;

// The play, pause and stop buttons of one WAV file (a message or a greeting). The bar is
// enabled only while a file is open: opening a file that does not exist leaves it disabled
// silently; one the player refuses is reported ("Ошибка " + number + ": " + text) and leaves it
// disabled too. Stop stops and rewinds.
class WavPlayerBar : public QWidget {
    Q_OBJECT
public:
    explicit WavPlayerBar(QWidget* parent = nullptr);
    ~WavPlayerBar() override;

    // Replaces the player (by default the media framework's).
    void setPlayer(std::unique_ptr<WavPlayer> player);
    WavPlayer* player();

    // Closes what was open and opens `path`; true when it can be played.
    bool openFile(const QString& path);
    // Stops, closes and disables.
    void closeFile();

    QToolButton* bt_Play = nullptr;
    QToolButton* bt_Pause = nullptr;
    QToolButton* bt_Stop = nullptr;

private:
    std::unique_ptr<WavPlayer> m_player;
};
