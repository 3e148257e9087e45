/*
 * Implements WavPlayer on QMediaPlayer and QAudioOutput. open() checks the file, replaces the
 * media player and sets the source. It then waits in a local event loop for a loaded, invalid or
 * error answer for up to 8 s, and next for a positive duration for up to 2 s. Failures map to
 * numbered errors with texts. The other methods forward to the media player while m_open is set
 * and otherwise do nothing.
 */
#include "ui/kit/qt_wav_player.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kLoadLimitMs = 8000;
constexpr int kDurationLimitMs = 2000;

// ResourceError, FormatError and AccessDeniedError give 1, 2 and 4; any other value gives 5.
int errorNumberOf(QMediaPlayer::Error error)
{
    switch (error) {
    case QMediaPlayer::ResourceError:
        return 1;
    case QMediaPlayer::FormatError:
        return 2;
    case QMediaPlayer::AccessDeniedError:
        return 4;
    default:
        return 5;
    }
}

// What the window shows after "Ошибка " + number + ": ".
QString errorTextOf(int number, const QString& detail)
{
    // In the default case the framework's own error text is used when it has one.
    switch (number) {
    case 1:
        return QStringLiteral("Не удалось прочитать файл");
    case 2:
        return QStringLiteral("Неподдерживаемый формат файла");
    case 4:
        return QStringLiteral("Нет доступа к файлу");
    default:
        return detail.isEmpty() ? QStringLiteral("Ошибка проигрывателя") : detail;
    }
}

} // namespace

QtWavPlayer::QtWavPlayer(QObject* parent)
    : QObject(parent)
    , m_player(new QMediaPlayer(this))
    , m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
}

QtWavPlayer::~QtWavPlayer()
{
    m_player->stop();
}

void QtWavPlayer::setError(int number, const QString& text)
{
    m_errorNumber = number;
    m_errorText = text;
}

bool QtWavPlayer::open(const QString& path)
{
    // Closing first and resetting the error lets each open start from a clean state.
    close();
    setError(0, QString());
    const QFileInfo info(path);
    if (!info.isFile()) {
        setError(1, QStringLiteral("Файл не найден: ") + path);
        return false;
    }
    if (!info.isReadable()) {
        setError(4, QStringLiteral("Нет доступа к файлу: ") + path);
        return false;
    }

    // A fresh media player for every file: nothing of an earlier file's failure stays.
    delete m_player;
    m_player = new QMediaPlayer(this);
    // The audio output is kept and attached to the new player.
    m_player->setAudioOutput(m_output);

    // Wait until the framework has loaded the file or refused it; the loop ends on the first
    // answer or the time limit, never by polling.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Set by either handler, or before the loop when the answer has already come.
    bool answered = false;
    auto statusConnection
        = connect(m_player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
              if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia
                  || status == QMediaPlayer::InvalidMedia) {
                  answered = true;
                  loop.quit();
              }
          });
    auto errorConnection = connect(m_player, &QMediaPlayer::errorOccurred, &loop, [&] {
        answered = true;
        loop.quit();
    });
    m_player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    // setSource() may settle at once. Without this check the loop would wait for a signal that
    // already came and end only at the time limit.
    const auto status = m_player->mediaStatus();
    if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia
        || m_player->error() != QMediaPlayer::NoError)
        answered = true;
    if (!answered) {
        limit.start(kLoadLimitMs);
        loop.exec();
    }
    // The lambdas capture locals of this frame, so their connections must go before those locals
    // leave scope.
    disconnect(statusConnection);
    disconnect(errorConnection);

    if (m_player->error() != QMediaPlayer::NoError || m_player->mediaStatus() == QMediaPlayer::InvalidMedia) {
        // InvalidMedia without a framework error counts as an unplayable format, number 2.
        const int number = m_player->error() != QMediaPlayer::NoError ? errorNumberOf(m_player->error()) : 2;
        setError(number, errorTextOf(number, m_player->errorString()));
        // Clearing the source makes a later close() return early for this failed file.
        m_player->setSource(QUrl());
        return false;
    }
    // Neither signal came within the 8 s limit: error number 3.
    if (!answered) {
        setError(3, QStringLiteral("Нет ответа от проигрывателя"));
        m_player->setSource(QUrl());
        return false;
    }
    // When the duration is still unknown after loading, this waits up to 2 s for it so that
    // lengthMs() reports it. Reaching the limit is not a failure: the file opens with whatever
    // duration is known.
    if (m_player->duration() <= 0) {
        QEventLoop durationLoop;
        QTimer durationLimit;
        durationLimit.setSingleShot(true);
        connect(&durationLimit, &QTimer::timeout, &durationLoop, &QEventLoop::quit);
        connect(m_player, &QMediaPlayer::durationChanged, &durationLoop, [&](qint64 duration) {
            if (duration > 0)
                durationLoop.quit();
        });
        durationLimit.start(kDurationLimitMs);
        durationLoop.exec();
    }
    m_open = true;
    return true;
}

void QtWavPlayer::play()
{
    if (m_open)
        m_player->play();
}

void QtWavPlayer::pause()
{
    if (m_open)
        m_player->pause();
}

void QtWavPlayer::stop()
{
    if (m_open)
        m_player->stop();
}

void QtWavPlayer::close()
{
    // Not open and nothing loaded: nothing to stop.
    if (!m_open && m_player->source().isEmpty())
        return;
    m_player->stop();
    m_player->setSource(QUrl());
    m_open = false;
}

WavPlayer::State QtWavPlayer::state() const
{
    if (!m_open)
        return State::Closed;
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        return State::Playing;
    case QMediaPlayer::PausedState:
        return State::Paused;
    // StoppedState, including a file played to its end, shows as Stopped.
    default:
        return State::Stopped;
    }
}

qint64 QtWavPlayer::lengthMs() const
{
    return m_open ? m_player->duration() : 0;
}

qint64 QtWavPlayer::positionMs() const
{
    return m_open ? m_player->position() : 0;
}

void QtWavPlayer::setPositionMs(qint64 position)
{
    if (m_open)
        m_player->setPosition(position);
}
