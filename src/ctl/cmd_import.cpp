#include "ctl/base_support.h"
#include "ctl/commands.h"
#include "tables/lx_mailaccess_base.h"
#include "tables/mailbox_base_file.h"
#include "model/current_model.h"
#include "model/device_model_row.h"
#include "model/ini_file.h"
#include "model/lx_error.h"
#include "tables/lx_table_mailboxes.h"

#include <QFileInfo>

// Imports the mailboxes in use of a settings base into a mailbox base, as the menu command
// "Импортировать..." does. The device model decides how many mailboxes are looked at: the one
// given, else the one the settings base names, else the first model.

namespace {

using namespace lirexctl;

qint32 modelOfSettingsBase(const QString& file)
{
    bool ok = false;
    const qint32 code = IniFile(file).readString("DEVICEINFO", "ConfigID", "?").toInt(&ok, 10);
    return ok && FindModelRow(code) ? code : kDefaultConfigID;
}

// The error line of a refused import: where in the file, when that can be found.
int loadError(const QString& file, const QByteArray& message)
{
    LX_TABLE_MAILBOXES mailboxes("MAILBOXES", QByteArray(), "6XX", nullptr);
    const QByteArray where = findRefusedValue(mailboxes, IniFile(file));
    return fileError(file, where.isEmpty() ? message : where);
}

int runImport(const QStringList& arguments)
{
    QStringList args = arguments;
    QString error;
    const std::optional<qint32> model = takeModelOption(args, error);
    if (!error.isEmpty())
        return usageError(error);
    if (args.size() != 2)
        return usageError(
            QStringLiteral("import needs a settings file and a mailbox base: import FILE.lxc OUT.lmb"));
    const QString settings = QFileInfo(args.at(0)).absoluteFilePath();
    const QString out = QFileInfo(args.at(1)).absoluteFilePath();
    if (!QFileInfo(settings).isFile())
        return usageError(QStringLiteral("%1: no such file").arg(settings));

    SelectModel(model.value_or(modelOfSettingsBase(settings)));
    CollectingNotifier notifier;
    std::unique_ptr<LX_MAILACCESS_BASE> base;
    try {
        base = ImportMailAccessBase(settings);
    } catch (const LX_ERROR& e) {
        return loadError(settings, e.message());
    }
    if (!notifier.messages.isEmpty())
        return loadError(settings, notifier.messages.first());

    base->SetDescription(MailAccessBaseDescription(out));
    if (!SaveMailAccessBase(*base, out, &error))
        return usageError(QStringLiteral("%1: %2").arg(out, error));
    printLine(
        QStringLiteral("%1: %2 mailboxes imported from %3").arg(out).arg(base->MailboxCount()).arg(settings));
    return Ok;
}

const CommandRegistration reg { "import",
    "import FILE.lxc OUT.lmb [--model 29|28|58]   take the mailboxes in use of a settings base into a "
    "mailbox base",
    &runImport };

} // namespace
