/*
 * Stands in for a WavPlayer in tests. open() checks only that the path is an existing file, or
 * fails with the number and text the test set. The transport calls move one state field between
 * Closed, Stopped, Playing and Paused. The position changes only through setPositionMs, advanceTo,
 * stop, close and finish. The public lists record each opened path, each position play started
 * from and each close, so a test can check what the code under test asked for.
 */
#pragma once

#include "ui/kit/wav_player.h"

#include <QFileInfo>
#include <QStringList>

// A player that plays nothing: it opens any existing file (or refuses as told), has the length
// it is given and moves only when the test says so.
class ScriptedWavPlayer final : public WavPlayer {
public:
    bool open(const QString& path) override
    {
        // Every attempt is recorded, failing ones included. The earlier file is dropped first, so
        // a failed open leaves the player Closed at position 0.
        opened.append(path);
        m_state = State::Closed;
        m_position = 0;
        // A forced failure wins over the file check: with failNumber set to 5, open fails even for
        // an existing file.
        if (failNumber != 0) {
            m_errorNumber = failNumber;
            m_errorText = failText;
            return false;
        }
        if (!QFileInfo(path).isFile()) {
            m_errorNumber = 1;
            m_errorText = QStringLiteral("Файл не найден");
            return false;
        }
        m_errorNumber = 0;
        m_errorText.clear();
        m_state = State::Stopped;
        return true;
    }
    void play() override
    {
        // Play does nothing on a closed player. From any other state it logs its start position,
        // e.g. 0 after stop or 7000 after advanceTo(7000).
        if (m_state != State::Closed) {
            m_state = State::Playing;
            playedFrom.append(m_position);
        }
    }
    void pause() override
    {
        if (m_state == State::Playing)
            m_state = State::Paused;
    }
    void stop() override
    {
        if (m_state != State::Closed) {
            m_state = State::Stopped;
            m_position = 0;
        }
    }
    void close() override
    {
        m_state = State::Closed;
        m_position = 0;
        ++closes;
    }
    State state() const override { return m_state; }
    // The length reads 0 until a file is open, then the test's length, 20000 by default.
    qint64 lengthMs() const override { return m_state == State::Closed ? 0 : length; }
    qint64 positionMs() const override { return m_position; }
    void setPositionMs(qint64 position) override { m_position = position; }
    int errorNumber() const override { return m_errorNumber; }
    QString errorText() const override { return m_errorText; }

    // The test's hand on the player.
    void advanceTo(qint64 position) { m_position = position; }
    // Simulates playback running to its end: Stopped at position 0, without counting a close.
    void finish()
    {
        m_state = State::Stopped;
        m_position = 0;
    }

    qint64 length = 20000;
    int failNumber = 0;
    QString failText;
    QStringList opened;
    QList<qint64> playedFrom;
    int closes = 0;

private:
    State m_state = State::Closed;
    qint64 m_position = 0;
    int m_errorNumber = 0;
    QString m_errorText;
};
