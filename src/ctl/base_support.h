#pragma once

#include "model/notifier.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <optional>

// Shared by the commands that work on settings and mailbox bases.
namespace lirexctl {

// Takes "--model N" (or "--model=N") out of `args`. Nothing when absent; `error` is set when
// the option is malformed or names no device model.
std::optional<qint32> takeModelOption(QStringList& args, QString& error);

// Collects the messages the core would show in message boxes, so that a command can report
// the first as its error line. Installed for its lifetime.
class CollectingNotifier final : public Notifier {
public:
    CollectingNotifier();
    ~CollectingNotifier() override;
    void showMessage(const QByteArray& text) override { messages.append(text); }

    QByteArrayList messages;

private:
    Notifier* m_previous = nullptr;
};

// One error line naming the file: "FILE: text" (text cp1251), exit status 2.
int fileError(const QString& file, const QByteArray& text);

} // namespace lirexctl

class IniFile;
class LX_TABLE;

namespace lirexctl {

// Where a load of `table` and its sub-tables from `file` is refused: "[section] key=text: " +
// the value's message for the first stored text that its value refuses, empty when none is.
// Tries the texts on `table`'s own values, so give it a table that can be thrown away.
QByteArray findRefusedValue(LX_TABLE& table, const IniFile& file);

} // namespace lirexctl

class LX_RECORD;

namespace lirexctl {

// The table named `section` (without regard to case) anywhere below `table`, depth first; null
// when there is none.
LX_TABLE* findTable(LX_TABLE* table, const QByteArray& section);

// The value as a person reads it: an action by its caption and parameter, every other value
// in its display form.
QByteArray displayText(const LX_RECORD& record);

// The error line of a settings-base load that was refused (where in the file, when that can
// be found); exit status 2. Leaves no base open.
int loadError(const QString& file, const QByteArray& message);

} // namespace lirexctl
