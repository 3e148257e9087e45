#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

// One window program per user (and settings folder). The first program listens on a local
// socket in the user's private runtime folder; a second one connects, asks the first to come to the front and
// ends (nothing else is handed over: the second one's base and options are dropped). A socket
// file left behind by a program that crashed answers no connection; it is removed and taken
// over. Programs take the socket one at a time, under a lock file beside it ("<socket>.lock").
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `socketPath` empty: socketPathForUser().
    explicit SingleInstance(const QString& socketPath = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        First, // this program listens now: go on
        Handed, // another program runs and was asked to come to the front: end
        Failed, // neither (the folder is not writable): go on without the guard
    };
    Claim claim();

    QString socketPath() const { return m_path; }

    // The socket's path: the user's runtime folder (XDG_RUNTIME_DIR), or the per-user
    // private folder under the temporary folder when there is none; the name tells the
    // settings folder apart, "lirex-<hash>.socket".
    static QString socketPathForUser();
    static QString socketName();

    // Shows `window` (from the notification area too), un-minimizes it and gives it the
    // focus; a modal dialog open over it comes up with it.
    static void bringToFront(QWidget* window);

signals:
    // Another program asked this one to come to the front.
    void activationRequested();

private:
    bool askRunning();
    void onNewConnection();

    QString m_path;
    QLocalServer* m_server = nullptr;
};
