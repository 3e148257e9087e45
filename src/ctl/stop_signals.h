#pragma once

#include <QObject>

class QSocketNotifier;

namespace lirexctl {

// SIGINT and SIGTERM delivered as a Qt signal on the event loop (the handler only writes a
// byte to a pipe), so that a command can end its work cleanly at its next wait. One instance
// at a time; the default handling comes back when it is destroyed.
class StopSignals final : public QObject {
    Q_OBJECT
public:
    StopSignals();
    ~StopSignals() override;

    bool isValid() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void stopRequested(int signal);

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace lirexctl
