/*
 * Shows four records of the device-information table in read-only boxes of a form. FreeMinutes
 * turns the stored byte count into whole minutes.
 */
#include "ui/editors/ted_deviceinfo.h"

#include "model/cp1251.h"
#include "model/decimal_text.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/lx_table_deviceinfo.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

qint64 FreeMinutes(const QByteArray& bytesText)
{
    qint64 bytes = 0;
    // Unparsable or negative text gives 0.
    if (!DecimalText::toInt64(bytesText, &bytes) || bytes < 0)
        return 0;
    // Integer division drops any part of a minute. For example, a count one byte short of two
    // minutes gives 1.
    return bytes / kBytesPerAudioMinute;
}

Ted_deviceinfo::Ted_deviceinfo(QWidget* parent)
    : TLX_EDITOR(parent)
{
    setObjectName(QStringLiteral("ed_deviceinfo"));
    auto* layout = new QVBoxLayout(pnl_middle);
    auto* form = new QFormLayout;
    // Each call adds one read-only labelled box as a new row of the form.
    auto field = [this, form](const char* name, const QString& label) {
        auto* box = new QLineEdit(pnl_middle);
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        form->addRow(label, box);
        return box;
    };
    me_0 = field("me_0", QStringLiteral("Код модели устройства "));
    me_2 = field("me_2", QStringLiteral("Версия ПО"));
    me_3 = field("me_3", QStringLiteral("Код конфигурации"));
    me_9 = field("me_9", QStringLiteral("Объем свободного места в памяти, мин"));
    layout->addLayout(form);
    layout->addStretch(1);
}

void Ted_deviceinfo::LoadTable(LX_TABLE* table)
{
    TLX_EDITOR::LoadTable(table);
    auto show = [table](QLineEdit* box, const char* key, bool minutes) {
        LX_RECORD* record = table ? table->FindRecord(key) : nullptr;
        // The box keeps its record pointer in the "record" property, as the other bound controls
        // do.
        box->setProperty("record", QVariant::fromValue<void*>(record));
        if (!record) {
            // A missing record clears the box and its tooltip, so nothing from a previous table
            // remains.
            box->clear();
            box->setToolTip(QString());
            return;
        }
        // Only the free-space row is converted to minutes. The other texts are shown as stored.
        box->setText(minutes ? QString::number(FreeMinutes(record->GetText())) : Cp1251::toUnicode(record->GetText()));
        box->setToolTip(Cp1251::toUnicode(record->GetHint()));
    };
    show(me_0, "ModelCode", false);
    show(me_2, "SoftVer", false);
    show(me_3, "ConfigID", false);
    show(me_9, "FreeSpaceBytes", true);
}
