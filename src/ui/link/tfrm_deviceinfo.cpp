/*
 * A read-only dialog with three fields filled by LoadTable from the device-information table: the
 * current model's caption, the software version, and the free memory converted to minutes. The
 * table may be null, and then the version and free-memory fields show placeholders.
 */
#include "ui/link/tfrm_deviceinfo.h"

#include "ui/editors/ted_deviceinfo.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_table.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<Tfrm_deviceinfo> frm_deviceinfo;

Tfrm_deviceinfo::Tfrm_deviceinfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_deviceinfo"));
    setWindowTitle(QStringLiteral("Сведения об устройстве"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Сведения об устройстве"), this);
    auto* form = new QFormLayout(group);
    // Each field is a read-only line edit added as a labelled row of the group's form.
    auto field = [&](const char* name, const QString& label) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(name));
        // Shown, never edited: every key is ignored.
        edit->setReadOnly(true);
        edit->setMinimumWidth(220);
        form->addRow(label, edit);
        return edit;
    };
    ed_Type = field("ed_Type", QStringLiteral("Тип устройства"));
    ed_SoftVer = field("ed_SoftVer", QStringLiteral("Версия ПО"));
    ed_FreeSpace = field("ed_FreeSpace", QStringLiteral("Объем свободного места в памяти, мин"));
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void Tfrm_deviceinfo::LoadTable(const LX_TABLE* table)
{
    // The type comes from the current model, not from the table, so it shows even without a table;
    // the texts are CP1251 and are converted for display.
    ed_Type->setText(Cp1251::toUnicode(currentModel().Caption()));
    const LX_RECORD* version = table ? table->FindRecord("SoftVer") : nullptr;
    ed_SoftVer->setText(version ? Cp1251::toUnicode(version->GetText()) : QStringLiteral("?.??.??"));
    const LX_RECORD* space = table ? table->FindRecord("FreeSpaceBytes") : nullptr;
    // FreeMinutes turns the record's text into minutes; without the record, 0 is shown.
    ed_FreeSpace->setText(QString::number(space ? FreeMinutes(space->GetText()) : 0));
}
