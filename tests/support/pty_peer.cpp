/*
 * Plays the device's end of a serial line for link tests, and wraps socat for outside programs.
 * PtyPeer reads what the link writes on the master side whenever its notifier fires. It keeps that
 * data twice, once for matching and once for inspection, and answers through the rules tried in
 * match(). SocatPair only starts socat and waits for its two named ends.
 */
#include "support/pty_peer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer()
{
    char name[256] = {};
    // On failure both descriptors stay -1, so isValid() is false.
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // The slave stays open here too, so the master never sees a hang-up while the link closes
    // and reopens its port; raw, so nothing is echoed before the link configures it.
    termios raw {};
    tcgetattr(m_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    m_slavePath = QString::fromLocal8Bit(name);
    // Non-blocking, so the read loop in onReadable stops on EAGAIN once the master is drained.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyPeer::onReadable);
}

PtyPeer::~PtyPeer()
{
    hangUp();
    if (m_slave >= 0)
        ::close(m_slave);
}

void PtyPeer::hangUp()
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
        delete m_notifier;
        m_notifier = nullptr;
    }
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    if (m_slave >= 0) {
        ::close(m_slave);
        m_slave = -1;
    }
}

void PtyPeer::addRule(const QByteArray& trigger, const QList<QByteArray>& answer, int times, int pieceDelayMs)
{
    m_rules.append(Rule { trigger, answer, times, pieceDelayMs });
}

void PtyPeer::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    // Retries after 200 µs on EAGAIN, EINTR or a zero write, blocking the test thread until every
    // byte is out; any other error ends the write.
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, bytes.size() - done);
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        else
            QThread::usleep(200);
    }
}

int PtyPeer::pendingRules() const
{
    // Rules with times -1 are never spent, so they always count here.
    return static_cast<int>(std::count_if(m_rules.begin(), m_rules.end(), [](const Rule& r) { return r.times != 0; }));
}

QByteArray PtyPeer::takeAll()
{
    QByteArray all = m_all;
    m_all.clear();
    return all;
}

void PtyPeer::onReadable()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        m_pending.append(buffer, n);
        m_all.append(buffer, n);
    }
    // Answers go out before received() fires.
    match();
    emit received();
}

void PtyPeer::match()
{
    // Each match shrinks m_pending, so the scan starts over from the first rule until a pass
    // matches nothing.
    for (bool matched = true; matched;) {
        matched = false;
        for (Rule& rule : m_rules) {
            if (rule.times == 0)
                continue;
            const qsizetype at = m_pending.indexOf(rule.trigger);
            if (at < 0) {
                // When scripted, an unmatched unspent rule ends the pass, so later rules wait
                // their turn.
                if (m_scripted)
                    break;
                continue;
            }
            // Also drops the unmatched bytes before the trigger: with "xxATy" pending and trigger
            // "AT", only "y" is left.
            m_pending.remove(0, at + rule.trigger.size());
            if (rule.times > 0)
                --rule.times;
            if (rule.delayMs <= 0) {
                for (const QByteArray& piece : rule.answer)
                    write(piece);
            } else {
                int delay = 0;
                for (const QByteArray& piece : rule.answer) {
                    // Pieces are timed at 0, d, 2d, ... ms. They are tied to this peer, so none
                    // fires after it is destroyed.
                    QTimer::singleShot(delay, this, [this, piece] { write(piece); });
                    delay += rule.delayMs;
                }
            }
            matched = true;
            break;
        }
    }
}

SocatPair::SocatPair(const QString& folder)
{
    m_linkEnd = folder + QStringLiteral("/link-end");
    m_programEnd = folder + QStringLiteral("/program-end");
    m_socat = new QProcess;
    m_socat->start(QStringLiteral("socat"),
        { QStringLiteral("PTY,link=%1,raw,echo=0").arg(m_linkEnd), QStringLiteral("PTY,link=%1,raw,echo=0").arg(m_programEnd) });
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms for up to 20 s; m_valid stays false if either end never appears.
    while (clock.elapsed() < 20000) {
        if (QFileInfo::exists(m_linkEnd) && QFileInfo::exists(m_programEnd)) {
            m_valid = true;
            break;
        }
        QThread::msleep(20);
    }
}

SocatPair::~SocatPair()
{
    m_socat->terminate();
    if (!m_socat->waitForFinished(10000))
        m_socat->kill();
    m_socat->waitForFinished(10000);
    delete m_socat;
}
