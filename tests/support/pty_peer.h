#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QProcess;

class QSocketNotifier;

// The far end of a pseudo-terminal pair, for tests of the device link: the link opens
// slavePath() as its serial port; the peer sees everything the link sends and answers by
// rules. It runs in the test's own thread, served by the event loop the link's waits run.
class PtyPeer : public QObject {
    Q_OBJECT
public:
    PtyPeer();
    ~PtyPeer() override;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // When what arrived since the last answer contains `trigger`, the peer writes the pieces
    // of `answer`, each after `pieceDelayMs` (0: all at once), and forgets what it had
    // received up to the end of the trigger. Rules are tried in order; a rule with `times`
    // left at 0 is spent (-1: never spent).
    void addRule(const QByteArray& trigger, const QList<QByteArray>& answer, int times = -1, int pieceDelayMs = 0);
    void addRule(const QByteArray& trigger, const QByteArray& answer, int times = -1)
    {
        addRule(trigger, QList<QByteArray> { answer }, times, 0);
    }
    void clearRules() { m_rules.clear(); }
    // In a script only the first rule not yet spent is tried: the peer follows the rules in
    // their order, as one dialogue.
    void setScripted(bool on) { m_scripted = on; }
    // Rules not yet spent.
    int pendingRules() const;

    void write(const QByteArray& bytes);
    // Everything received from the link since the start (or the last takeAll).
    QByteArray all() const { return m_all; }
    QByteArray takeAll();
    // Closes the master side: the link sees its line lost.
    void hangUp();

signals:
    void received();

private:
    struct Rule {
        QByteArray trigger;
        QList<QByteArray> answer;
        int times;
        int delayMs;
    };
    void onReadable();
    void match();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier* m_notifier = nullptr;
    QList<Rule> m_rules;
    bool m_scripted = false;
    QByteArray m_pending;
    QByteArray m_all;
};

// A pair of pseudo-terminals joined by socat, for the outside YMODEM programs: one end for
// the link, the other for the program (given to it as its standard input and output).
class SocatPair {
public:
    // Starts socat and waits until both ends exist.
    explicit SocatPair(const QString& folder);
    ~SocatPair();
    bool isValid() const { return m_valid; }
    QString linkEnd() const { return m_linkEnd; }
    QString programEnd() const { return m_programEnd; }

private:
    QProcess* m_socat = nullptr;
    bool m_valid = false;
    QString m_linkEnd;
    QString m_programEnd;
};
