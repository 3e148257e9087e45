#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

struct pollfd;
class BootLoader;
class Console;
class DeviceState;
class Faults;
class Line;

// The control socket: a Unix stream socket in the state folder that takes one command per line
// and answers each with one line, "OK ..." or "ERR ...". It plants faults, switches BUSY and
// silence, cycles the power, drops the line and records messages while the device runs.
class ControlServer {
public:
    ControlServer(Line& line, DeviceState& state, Faults& faults, Console& console, BootLoader& boot);
    ~ControlServer();

    bool listen(const QString& path, QString* error);
    const QString& path() const { return m_path; }

    // The descriptors to poll, and the handling of their events.
    void addPollFds(std::vector<pollfd>& fds) const;
    void handle(const std::vector<pollfd>& fds);

    // Executes one command line; the answer without its line end.
    QByteArray execute(const QByteArray& line);

    // Asked by "shutdown".
    std::function<void()> onShutdown;

private:
    struct Client {
        int fd;
        QByteArray buffer;
    };

    Line& m_line;
    DeviceState& m_state;
    Faults& m_faults;
    Console& m_console;
    BootLoader& m_boot;
    QString m_path;
    int m_listen = -1;
    std::vector<Client> m_clients;
};
