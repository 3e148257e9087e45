#pragma once

#include "link/device_link.h"
#include "link/link_ui.h"
#include "link/settings_connection.h"
#include "link/settings_transfer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class DeviceClaim;
class LX_TABLE;

namespace lirexctl {

class StopSignals;

// The options "settings read" and "settings write" share, and theirs.
struct SettingsOptions {
    QString file;
    QString port;
    QString password;
    bool hasPassword = false;
    QString model; // read only
    QString tables;
    bool noFiles = false; // read only
    QString files = QStringLiteral("keep"); // write only: ask, replace or keep
};

// Parses `args` into `options`; `allowed` lists the options the sub-command takes. False with
// `error` for a malformed line.
bool parseSettingsOptions(
    const QStringList& args, const QStringList& allowed, SettingsOptions& options, QString& error);

// The terminal as the windows of a settings transfer: progress and messages on standard error,
// the error dialogue answered with "Пропустить" where it is offered (else, and for the same
// failure twice in a row, "Остановить"), the
// question about device files answered by the --files mode (or asked on the terminal), a
// refused password asked for on the terminal (when standard input is one; else the
// connection stops).
class TerminalSettingsUi final : public LinkUi, public SettingsConnectionUi, public SettingsTransferUi {
public:
    explicit TerminalSettingsUi(const SettingsOptions& options);

    // LinkUi
    void showError(const QByteArray& text) override;
    void showInfo(const QByteArray& text) override;
    StepResult errorDialogue(const QByteArray& text, bool skipEnabled) override;
    void setStatusText(const QByteArray& text) override { lastStatus = text; }
    void beginMailDownload() override { }
    void setMailProgressLine(const QByteArray&) override { }
    void endMailDownload() override { }
    // SettingsConnectionUi
    bool askPassword(QByteArray& password) override;
    // SettingsTransferUi
    void beginTable(int k, int n) override;
    void setTableStatus(int k, const QByteArray& status) override;
    FileAnswer askFile(const QByteArray& question) override;

    QList<LX_TABLE*> tables;
    QByteArray lastStatus;

private:
    const SettingsOptions& m_options;
    QByteArray m_lastDialogue;
    int m_count = 0;
};

// The device line of a settings command: the port chosen by --port (or as the window program
// chooses it), message files passing through a private temporary folder, and SIGINT/SIGTERM
// stopping the current wait.
class SettingsLine {
public:
    SettingsLine(const SettingsOptions& options, TerminalSettingsUi& ui);
    ~SettingsLine();

    DeviceLink link;
    // Takes the device's lock for the whole command (waiting for a check that uses it); Ok,
    // or Failed after the line naming the other user.
    int hold();
    // Opens the port, logs in and reads the device information. The password is taken in the
    // order of settingsPassword(), the current base's own third; false (after the line) when
    // there is none.
    bool connect();
    // Whether the last connect() stopped for want of a password.
    bool noPassword() const { return m_noPassword; }

private:
    TerminalSettingsUi& m_ui;
    std::unique_ptr<DeviceClaim> m_claim;
    const SettingsOptions& m_options;
    bool m_noPassword = false;
    QTemporaryDir m_temp;
    std::unique_ptr<StopSignals> m_signals;
};

// One line on standard error, a cp1251 text converted.
void printError(const QByteArray& text);

// The tables of the current base the --tables list names (all of them without one); false
// with a usage line in `error`.
bool chooseTables(const QString& list, QList<LX_TABLE*>& tables, QString& error);

} // namespace lirexctl
