#pragma once

#include "link/link_result.h"
#include "link/link_ui.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class DeviceLink;

namespace lirexctl {

// The options of the commands that talk to the device: "--port DEV" (a device file; without it
// the stored port settings), "--model N" (29, 28 or 58; default 29), and the command's own.
struct DeviceOptions {
    QString port;
    int model = 29;
    QMap<QString, QString> values; // the command's options that take a value
    QSet<QString> flags; // the command's options without one
    QStringList rest; // the other words
};

// False with a one-line `error` for an unknown option, a missing value or a bad model.
bool parseDeviceOptions(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions,
    DeviceOptions& options, QString& error);

// The link's messages become the command's lines on standard error; the error dialogue of a
// failed step answers "Остановить".
class ConsoleLinkUi final : public SilentLinkUi {
public:
    void showError(const QByteArray& text) override;
    void showInfo(const QByteArray& text) override;
    QByteArray lastError;
};

// Selects the model and points the link at the port: the named device file, or the stored
// port settings.
void prepareLink(DeviceLink& link, ConsoleLinkUi& ui, const DeviceOptions& options);

// Takes the settings password in the order of settingsPassword() ("--password", else the
// environment's LIREX_DEVICE_PASSWORD, else the password of the settings base named with
// "--base FILE.lxc", else asked on the terminal), opens the port and logs into the command
// level, trying a silent console three times. Ok, or the exit status after its line on
// standard error (Usage without a password, for a bad --base, or when the port cannot be
// opened). `command` begins the lines of the refusals.
int openAndLogin(DeviceLink& link, const DeviceOptions& options, const QString& command = QStringLiteral("lirexctl"));

// "Ошибка N: reason (detail)" on standard error; answers Failed.
int linkFailure(LinkResult r, const QByteArray& detail = QByteArray(), const QByteArray& problem = QByteArray());

// A cp1251 text as a line on standard output or standard error.
void printCp(const QByteArray& text);
void printCpError(const QByteArray& text);

} // namespace lirexctl
