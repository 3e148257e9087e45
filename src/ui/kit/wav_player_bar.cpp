/*
 * Ties three tool buttons to a WavPlayer that the bar owns. The player is created as a QtWavPlayer
 * the first time one is needed, unless setPlayer supplied one. Opening a file enables the bar, and
 * closing it disables the bar. A player that is replaced or destroyed is closed first.
 */
#include "ui/kit/wav_player_bar.h"

#include "ui/kit/qt_wav_player.h"
#include "model/cp1251.h"
#include "model/notifier.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

WavPlayerBar::WavPlayerBar(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto makeButton = [this, layout](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        layout->addWidget(button);
        return button;
    };
    bt_Play = makeButton("bt_Play", QStyle::SP_MediaPlay, QStringLiteral("Воспроизвести"));
    bt_Pause = makeButton("bt_Pause", QStyle::SP_MediaPause, QStringLiteral("Пауза"));
    bt_Stop = makeButton("bt_Stop", QStyle::SP_MediaStop, QStringLiteral("Стоп"));
    layout->addStretch(1);
    // Each click goes through player(), so a button works even before any player was set.
    connect(bt_Play, &QToolButton::clicked, this, [this] { player()->play(); });
    connect(bt_Pause, &QToolButton::clicked, this, [this] { player()->pause(); });
    connect(bt_Stop, &QToolButton::clicked, this, [this] { player()->stop(); });
    setEnabled(false);
}

WavPlayerBar::~WavPlayerBar()
{
    if (m_player)
        m_player->close();
}

void WavPlayerBar::setPlayer(std::unique_ptr<WavPlayer> player)
{
    if (m_player)
        m_player->close();
    m_player = std::move(player);
}

WavPlayer* WavPlayerBar::player()
{
    if (!m_player)
        m_player = std::make_unique<QtWavPlayer>();
    return m_player.get();
}

bool WavPlayerBar::openFile(const QString& path)
{
    closeFile();
    // A missing path returns before the player is asked, so no error message is shown for it and
    // the bar stays disabled.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    WavPlayer* wav = player();
    if (!wav->open(path)) {
        // The error text goes to the notifier as 1251 bytes; number 5 with text "x" shows "Ошибка
        // 5: x".
        Notifier::current().showMessage(CP("Ошибка ") + QByteArray::number(wav->errorNumber()) + ": "
            + Cp1251::fromUnicode(wav->errorText()));
        return false;
    }
    setEnabled(true);
    return true;
}

void WavPlayerBar::closeFile()
{
    setEnabled(false);
    if (m_player) {
        m_player->stop();
        m_player->close();
    }
}
