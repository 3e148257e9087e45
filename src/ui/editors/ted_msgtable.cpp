/*
 * Edits the WAV file name of one message table. A read-only box shows the "Desc" record. The
 * browse button copies a chosen file into the message's sub-folder and stores its bare name. The
 * clear button stores "-". A player bar opens the named file. messageSubFolder joins the base's
 * message folder with the edited table's Value, and both LoadTable and btOpenClick depend on it
 * being non-empty. The player's file is closed on every load, on leaving the table, before a copy
 * and before clearing.
 */
#include "ui/editors/ted_msgtable.h"

#include "core/file_copy.h"
#include "ui/editors/message_file_copy.h"
#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "model/notifier.h"
#include "ui/kit/modal_seam.h"
#include "ui/kit/wav_player_bar.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Ted_msgtable::Ted_msgtable(QWidget* parent)
    : TLX_EDITOR(parent)
{
    setObjectName(QStringLiteral("ed_msgtable"));
    auto* layout = new QVBoxLayout(pnl_middle);
    gb_file = new QGroupBox(pnl_middle);
    auto* grid = new QGridLayout(gb_file);
    lb_file = new QLabel(QStringLiteral("Имя файла: "), gb_file);
    me = new QLineEdit(gb_file);
    me->setObjectName(QStringLiteral("me"));
    // The name is chosen, never typed.
    me->setReadOnly(true);
    // Giving the box the button colour as its background sets it apart from the editable fields.
    QPalette palette = me->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    me->setPalette(palette);
    lb_file->setBuddy(me);
    btOpen = new QPushButton(QStringLiteral("Обзор  ..."), gb_file);
    btOpen->setObjectName(QStringLiteral("btOpen"));
    bt_Remove = new QPushButton(QStringLiteral("Очистить ..."), gb_file);
    bt_Remove->setObjectName(QStringLiteral("bt_Remove"));
    grid->addWidget(lb_file, 0, 0);
    grid->addWidget(me, 0, 1);
    grid->addWidget(btOpen, 0, 2);
    grid->addWidget(bt_Remove, 0, 3);

    // The player sits on row 1 and spans columns 1 to 3, under the name and both buttons.
    mp1 = new WavPlayerBar(gb_file);
    mp1->setObjectName(QStringLiteral("mp1"));
    grid->addWidget(mp1, 1, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(gb_file);
    // The stretch below the group keeps it at the top of the panel.
    layout->addStretch(1);

    connect(btOpen, &QPushButton::clicked, this, &Ted_msgtable::btOpenClick);
    connect(bt_Remove, &QPushButton::clicked, this, &Ted_msgtable::bt_RemoveClick);
}

Ted_msgtable::~Ted_msgtable() = default;

// Ownership of `player` passes to the player bar.
void Ted_msgtable::setPlayer(std::unique_ptr<WavPlayer> player)
{
    mp1->setPlayer(std::move(player));
}

WavPlayer* Ted_msgtable::player()
{
    return mp1->player();
}

// The result is a plain concatenation. For example, a folder of ".../msg/" and a Value of "12"
// give ".../msg/12/". Without a message folder or an edited table, the result is empty.
QString Ted_msgtable::messageSubFolder() const
{
    const QString folder = CurrentMessageFolder();
    if (folder.isEmpty() || !EditedTable)
        return QString();
    return folder + QString::fromLatin1(EditedTable->Value) + QLatin1Char('/');
}

void Ted_msgtable::LoadTable(LX_TABLE* table)
{
    // Closing first means the previous message's file is never left open once a table is loaded or
    // cleared.
    mp1->closeFile();
    TLX_EDITOR::LoadTable(table);
    LX_RECORD* desc = table ? table->FindRecord("Desc") : nullptr;
    // Without a Desc record the box is unbound and emptied, and both buttons are disabled.
    if (!desc) {
        unbind(me);
        me->clear();
        btOpen->setEnabled(false);
        bt_Remove->setEnabled(false);
        return;
    }
    bindText(me, desc);
    const QString folder = messageSubFolder();
    // Browsing needs the sub-folder, so it is allowed only when one can be formed; clearing only
    // needs the record.
    btOpen->setEnabled(!folder.isEmpty());
    bt_Remove->setEnabled(true);
    // Only a name that IsBareFileName accepts is joined to the sub-folder and opened.
    if (!folder.isEmpty() && IsBareFileName(me->text()))
        mp1->openFile(folder + me->text());
}

void Ted_msgtable::LeaveTable()
{
    mp1->closeFile();
}

void Ted_msgtable::btOpenClick()
{
    // The method does nothing unless the box is bound and a sub-folder exists, the same conditions
    // under which LoadTable enables the button.
    LX_RECORD* desc = boundRecord(me);
    const QString folder = messageSubFolder();
    if (!desc || folder.isEmpty())
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = QStringLiteral("файлы сообщений");
    // The dialog opens in the message folder itself, not in the message's sub-folder.
    request.directory = CurrentMessageFolder();
    request.filter = FileDialogSeam::qtFilter(QStringLiteral("Файлы сообщений *.wav|*.wav"));
    request.defaultSuffix = QStringLiteral("wav");
    const QString chosen = FileDialogSeam::choose(this, request);
    if (chosen.isEmpty())
        return;

    // mkpath also creates any missing parent folders. On failure the message is sent through the
    // Notifier in CP1251.
    if (!QDir().mkpath(folder)) {
        Notifier::current().showMessage(CP("Невозможно создать папку: ") + Cp1251::fromUnicode(folder));
        return;
    }
    // Only the file name is kept. For example, choosing ".../x/hello.wav" copies it to the
    // sub-folder as "hello.wav", and the record stores "hello.wav".
    const QString name = QFileInfo(chosen).fileName();
    const QString target = folder + name;
    mp1->closeFile();
    // A name the file system cannot hold in the base's code page is refused like any failed copy.
    if (Cp1251::toUnicode(Cp1251::fromUnicode(name)) != name || !CopyFileWhole(chosen, target)) {
        Notifier::current().showMessage(CP("Невозможно скопировать файл: ") + Cp1251::fromUnicode(chosen));
        return;
    }
    // If the copied file will not open, the record keeps its old name.
    if (!mp1->openFile(target))
        return;
    // The text is set before it is committed, so the record receives the new name, and the caption
    // is then refreshed from it.
    me->setText(name);
    commitControl(me);
    refreshCaption();
}

void Ted_msgtable::bt_RemoveClick()
{
    // Nothing happens unless the box is bound to a record.
    if (!boundRecord(me))
        return;
    mp1->closeFile();
    me->setText(QStringLiteral("-"));
    commitControl(me);
    refreshCaption();
}
