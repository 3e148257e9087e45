#pragma once

#include <QString>
#include <QtGlobal>

// A player of one WAV file at a time, as the message and greeting windows use it. Opening
// loads the file and tells its length; playing starts at the position set before.
//
// After a failed open, errorNumber() and errorText() say why (the windows show
// "Ошибка " + number + ": " + text); they are 0 and empty after a success.
class WavPlayer {
public:
    enum class State { Closed, Stopped, Playing, Paused };

    virtual ~WavPlayer() = default;

    // Closes what was open and opens `path`; false with the error set when it cannot be played.
    virtual bool open(const QString& path) = 0;
    // Plays from the current position.
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops and goes back to the start.
    virtual void stop() = 0;
    virtual void close() = 0;
    virtual State state() const = 0;
    virtual qint64 lengthMs() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual void setPositionMs(qint64 position) = 0;
    virtual int errorNumber() const = 0;
    virtual QString errorText() const = 0;
};
