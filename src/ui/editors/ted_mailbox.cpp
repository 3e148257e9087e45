/*
 * Edits one mailbox table of the settings base. The constructor builds the copy list, four tab
 * pages, the create and delete buttons and one reusable entry dialog. LoadTable decides from the
 * OwnerNum text whether the mailbox is free. A free mailbox has its controls unbound and shows
 * only the create button. A mailbox in use has every control bound to its record and the copy list
 * filled. Creating or deleting changes OwnerNum and then calls reloadAndSelect. The greeting page
 * copies a chosen WAV into the greeting folder, plays it and commits its name through me_10.
 */
#include "ui/editors/ted_mailbox.h"

#include "ui/editors/copy_from_list.h"
#include "ui/editors/editor_pages.h"
#include "core/file_copy.h"
#include "ui/editors/message_file_copy.h"
#include "ui/kit/tfrm_editbox.h"
#include "ui/kit/wav_player_bar.h"
#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "ui/kit/lx_treeview.h"
#include "ui/kit/message_boxes.h"
#include "ui/kit/modal_seam.h"
#include "tables/lx_table_mailboxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit* newBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

Ted_mailbox::Ted_mailbox(QWidget* parent)
    : TLX_EDITOR(parent)
{
    setObjectName(QStringLiteral("ed_mailbox"));
    CopyFromList::Options options;
    // Copying from another mailbox leaves the owner number and the password as they are. Only
    // other mailboxes in use are offered.
    options.skippedKeys = { "OwnerNum", "Pwd" };
    options.onlyOthersInUse = true;
    copyList = new CopyFromList(this, options);
    // Aliases of the copy list's own widgets.
    lb_Copy = copyList->lb_Copy;
    cb_Copy = copyList->cb_Copy;

    auto* layout = new QVBoxLayout(pnl_middle);
    PageControl1 = new QTabWidget(pnl_middle);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
    // The build order is the tab order of the pages.
    buildMainPage();
    buildGreetingPage();
    buildAnnouncePage();
    buildForwardPage();

    auto* footer = new QHBoxLayout;
    bt_CreateMailbox = new QPushButton(QStringLiteral("Создать почтовый ящик"), pnl_middle);
    bt_CreateMailbox->setObjectName(QStringLiteral("bt_CreateMailbox"));
    bt_DeleteMailbox = new QPushButton(QStringLiteral("Удалить почтовый ящик"), pnl_middle);
    bt_DeleteMailbox->setObjectName(QStringLiteral("bt_DeleteMailbox"));
    footer->addWidget(bt_CreateMailbox);
    footer->addWidget(bt_DeleteMailbox);
    footer->addStretch(1);
    layout->addLayout(footer);
    connect(bt_CreateMailbox, &QPushButton::clicked, this, &Ted_mailbox::bt_CreateMailboxClick);
    connect(bt_DeleteMailbox, &QPushButton::clicked, this, &Ted_mailbox::bt_DeleteMailboxClick);

    // Created once and reused by every create click.
    frm_editbox = new Tfrm_editbox(this);
}

void Ted_mailbox::buildMainPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Основные"));
    // addPage returns the page's grid, whose parent widget is the page itself.
    QWidget* page = grid->parentWidget();
    me_01 = newBox("me_01", page);
    me_02 = newBox("me_02", page);
    me_03 = newBox("me_03", page);
    me_04 = newBox("me_04", page);
    me_05 = newBox("me_05", page);
    EditorPages::addRow(grid, 0, QStringLiteral("Номер владельца ящика"), me_01);
    EditorPages::addRow(grid, 1, QStringLiteral("Пароль владельца ящика"), me_02);
    EditorPages::addRow(grid, 2, QStringLiteral("Емкость ящика в минутах"), me_03);
    EditorPages::addRow(grid, 3, QStringLiteral("Максимальное количество сообщений в ящике"), me_04);
    EditorPages::addRow(grid, 4, QStringLiteral("Количество дней хранения сообщения"), me_05);
    ch_06 = new QCheckBox(
        QStringLiteral("Автоматически удалять старые сообщения при переполнении ящика"), page);
    ch_06->setObjectName(QStringLiteral("ch_06"));
    // A column span of -1 stretches the check box across every column of the grid.
    grid->addWidget(ch_06, 5, 0, 1, -1);
    // Returns the group box and writes its button group through the last argument. The button
    // order follows the option order, which bindRadioGroup relies on.
    rg_12 = EditorPages::newRadioGroup(QStringLiteral("rg_12"), QStringLiteral("Сообщения воспроизводятся"),
        { QStringLiteral("в порядке поступления"), QStringLiteral("в обратном порядке") }, page,
        &rg_12Buttons);
    grid->addWidget(rg_12, 6, 0, 1, -1);
    // The stretch row keeps the rows packed at the top.
    grid->setRowStretch(7, 1);
}

void Ted_mailbox::buildGreetingPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Приветствие"));
    QWidget* page = grid->parentWidget();
    me_10 = newBox("me_10", page);
    // The name is chosen with "Обзор", never typed.
    me_10->setReadOnly(true);
    // The box takes the button colour so that it reads as not typable.
    QPalette palette = me_10->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    me_10->setPalette(palette);
    EditorPages::addRow(grid, 0, QStringLiteral("Приветствие владельца ящика"), me_10);
    auto* buttons = new QHBoxLayout;
    btnLoadMsg = new QPushButton(QStringLiteral("Обзор  ..."), page);
    btnLoadMsg->setObjectName(QStringLiteral("btnLoadMsg"));
    btnLoadMsg->setToolTip(QStringLiteral("Скопировать файл приветствия в папку ящика. Если там уже есть "
                                          "файл с тем же именем, остается прежний файл."));
    btnClearMsg = new QPushButton(QStringLiteral("Очистить"), page);
    btnClearMsg->setObjectName(QStringLiteral("btnClearMsg"));
    mp1 = new WavPlayerBar(page);
    mp1->setObjectName(QStringLiteral("mp1"));
    buttons->addWidget(btnLoadMsg);
    buttons->addWidget(btnClearMsg);
    buttons->addWidget(mp1, 1);
    grid->addLayout(buttons, 1, 1);
    // Like rg_12, the button group comes back through the last argument.
    rg_11 = EditorPages::newRadioGroup(QStringLiteral("rg_11"), QStringLiteral("Воспроизводить приветствие "),
        { QStringLiteral("только при переводе на п/я по «занято/нет ответа»"), QStringLiteral("всегда") },
        page, &rg_11Buttons);
    grid->addWidget(rg_11, 2, 0, 1, -1);
    grid->setRowStretch(3, 1);
    connect(btnLoadMsg, &QPushButton::clicked, this, &Ted_mailbox::btnLoadMsgClick);
    connect(btnClearMsg, &QPushButton::clicked, this, &Ted_mailbox::btnClearMsgClick);
}

void Ted_mailbox::buildAnnouncePage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Оповещения"));
    QWidget* page = grid->parentWidget();
    rg_20 = EditorPages::newRadioGroup(QStringLiteral("rg_20"),
        QStringLiteral("Способ оповещения о сообщениях: "),
        { QStringLiteral("без оповещений"), QStringLiteral("индикатором сообщений на ТА"),
            QStringLiteral("звонком на номер абонента ") },
        page, &rg_20Buttons);
    grid->addWidget(rg_20, 0, 0, 1, -1);
    me_21 = newBox("me_21", page);
    me_22 = newBox("me_22", page);
    me_23 = newBox("me_23", page);
    EditorPages::addRow(grid, 1, QStringLiteral("Интервал оповещений, мин"), me_21);
    EditorPages::addRow(grid, 2, QStringLiteral("Количество звонков при оповещении"), me_22);
    EditorPages::addRow(grid, 3, QStringLiteral("Номер телефона для оповещения"), me_23);
    grid->setRowStretch(4, 1);
}

void Ted_mailbox::buildForwardPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Переадресация"));
    QWidget* page = grid->parentWidget();
    rg_30 = EditorPages::newRadioGroup(QStringLiteral("rg_30"), QStringLiteral("Режим переадресации звонков"),
        { QStringLiteral("отключена"), QStringLiteral("на другой номер"),
            QStringLiteral("на почтовый ящик") },
        page, &rg_30Buttons);
    grid->addWidget(rg_30, 0, 0, 1, -1);
    me_31 = newBox("me_31", page);
    me_32 = newBox("me_32", page);
    EditorPages::addRow(grid, 1, QStringLiteral("Количество звонков при переадресации"), me_31);
    EditorPages::addRow(grid, 2, QStringLiteral("Номер телефона для переадресации"), me_32);
    grid->setRowStretch(3, 1);
}

QString Ted_mailbox::greetingFolder() const
{
    // Empty when there is no message folder or no edited table. Otherwise the path is the folder,
    // then the table's Value followed by the Greet record's Code ("10" without such a record),
    // then "/".
    const QString folder = CurrentMessageFolder();
    if (folder.isEmpty() || !EditedTable)
        return {};
    const LX_RECORD* greet = EditedTable->FindRecord("Greet");
    return folder + Cp1251::toUnicode(EditedTable->Value + (greet ? greet->Code : QByteArray("10")))
        + QLatin1Char('/');
}

void Ted_mailbox::LoadTable(LX_TABLE* table)
{
    // Closing the player first releases the previous mailbox's greeting file. A null table leaves
    // the controls as they were.
    mp1->closeFile();
    TLX_EDITOR::LoadTable(table);
    if (!table)
        return;
    const LX_RECORD* owner = table->FindRecord("OwnerNum");
    const QByteArray ownerText = owner ? owner->GetText() : QByteArray();
    // The mailbox counts as free when the owner text is empty or "-".
    const bool free = ownerText.isEmpty() || ownerText == "-";
    PageControl1->setVisible(!free);
    bt_DeleteMailbox->setVisible(!free);
    // The delete and create buttons are enabled and disabled along with their visibility.
    bt_DeleteMailbox->setEnabled(!free);
    bt_CreateMailbox->setVisible(free);
    bt_CreateMailbox->setEnabled(free);
    copyList->setShown(!free);
    if (free) {
        // Nothing is bound while the mailbox is free.
        unbindAll();
        return;
    }
    // The controls are bound before the copy list is filled from the base's mailboxes.
    bindMailbox(table);
    copyList->fill(SettingsBase::current().mailboxes, table);
}

void Ted_mailbox::bindMailbox(LX_TABLE* table)
{
    // The scope is held for the whole binding and released on return.
    ShowingScope showing(this);
    TextOptions boxes;
    boxes.refreshCaption = true;
    const std::pair<QLineEdit*, const char*> texts[] = { { me_01, "OwnerNum" }, { me_02, "Pwd" },
        { me_03, "MaxSizeMin" }, { me_04, "MaxMsgs" }, { me_05, "DaysToKeep" }, { me_10, "Greet" },
        { me_21, "AnnouncePeriodMin" }, { me_22, "AnnounceWaitRings" }, { me_23, "AnnouncePhone" },
        { me_31, "CallFwdWaitRings" }, { me_32, "CallFwdNum" } };
    // Rebuilt at every bind, so unbindAll later touches exactly the controls bound here.
    m_boundControls.clear();
    for (const auto& [box, key] : texts) {
        bindText(box, table->FindRecord(key), boxes);
        m_boundControls.append(box);
    }
    bindCheck(ch_06, table->FindRecord("AutoRemoveOld"));
    m_boundControls.append(ch_06);
    const std::tuple<QGroupBox*, QButtonGroup*, const char*> radios[] = {
        { rg_12, rg_12Buttons, "ReverseOrder" },
        { rg_11, rg_11Buttons, "AlwaysPlayGreeting" },
        { rg_20, rg_20Buttons, "AnnounceMode" },
        { rg_30, rg_30Buttons, "CallFwdMode" },
    };
    for (const auto& [area, buttons, key] : radios) {
        bindRadioGroup(area, buttons, table->FindRecord(key));
        m_boundControls.append(area);
    }
    // Browsing is possible only when a greeting folder can be named.
    btnLoadMsg->setEnabled(!greetingFolder().isEmpty());
    // Opens the greeting whose name the bound me_10 now shows.
    openGreeting(Cp1251::fromUnicode(me_10->text()));
}

void Ted_mailbox::unbindAll()
{
    for (QWidget* control : std::as_const(m_boundControls))
        unbind(control);
    m_boundControls.clear();
}

bool Ted_mailbox::openGreeting(const QByteArray& name)
{
    const QString folder = greetingFolder();
    const QString file = Cp1251::toUnicode(name);
    // A greeting name read from a settings file or the device never leads out of the folder.
    if (folder.isEmpty() || !IsBareFileName(file)) {
        mp1->closeFile();
        return false;
    }
    return mp1->openFile(folder + file);
}

void Ted_mailbox::LeaveTable()
{
    mp1->closeFile();
}

void Ted_mailbox::reloadAndSelect()
{
    // The table is taken before LoadTable, which switches between the free and in-use layouts.
    LX_TABLE* table = EditedTable;
    LoadTable(table);
    // A selector set through setNodeSelector takes precedence over the tree lookup.
    if (m_selectNode) {
        m_selectNode(table);
        return;
    }
    auto* node = table ? dynamic_cast<ShellTreeNode*>(table->Node) : nullptr;
    if (auto* tree = node ? qobject_cast<LxTreeView*>(node->item()->treeWidget()) : nullptr)
        tree->selectNode(node);
}

void Ted_mailbox::bt_CreateMailboxClick()
{
    LX_TABLE* table = EditedTable;
    if (!table)
        return;
    frm_editbox->prepare(QStringLiteral("Создать почтовый ящик"),
        QStringLiteral("Номер владельца почтового ящика"), QString());
    // A cancelled dialog stores nothing, but the table is still reloaded.
    if (ModalSeam::run(*frm_editbox) == QDialog::Accepted) {
        LX_RECORD* owner = table->FindRecord("OwnerNum");
        LX_RECORD* password = table->FindRecord("Pwd");
        // For example, an entry of " 1234567890123 " stores an owner of "1234567890123" and a
        // password of "1234567890".
        owner->SetValue(Cp1251::fromUnicode(frm_editbox->text().trimmed()));
        // A new mailbox's password starts as its owner number, cut to ten digits.
        password->SetValue(owner->GetValue().left(10));
    }
    reloadAndSelect();
}

void Ted_mailbox::bt_DeleteMailboxClick()
{
    LX_TABLE* table = EditedTable;
    // Only a Yes answer deletes.
    if (!table || MsgWarnQuery(CP("Ящик будет удален. Продолжить?")) != ModalResult::Yes)
        return;
    // Emptying the owner number makes the mailbox free. Its other records stay as they are.
    table->FindRecord("OwnerNum")->SetValue(QByteArray());
    reloadAndSelect();
}

void Ted_mailbox::btnLoadMsgClick()
{
    const QString folder = greetingFolder();
    if (folder.isEmpty())
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = QStringLiteral("файлы сообщений");
    // The dialog opens in the message folder, not in the greeting folder.
    request.directory = CurrentMessageFolder();
    request.filter = FileDialogSeam::qtFilter(QStringLiteral("Файлы сообщений *.wav|*.wav"));
    const QString chosen = FileDialogSeam::choose(this, request);
    if (chosen.isEmpty())
        return;
    // mkpath creates the greeting folder and any missing parents. If that fails, nothing is
    // copied.
    if (!QDir().mkpath(folder))
        return;
    const QString name = QFileInfo(chosen).fileName();
    // A greeting of the same name already in the folder stays as it is.
    CopyFileKeepingExisting(chosen, folder + name);
    // The name is written only if the copied file opens. Otherwise me_10 keeps its previous name.
    if (!openGreeting(Cp1251::fromUnicode(name)))
        return;
    me_10->setText(name);
    // Stores me_10's new text into its record.
    commitControl(me_10);
}

void Ted_mailbox::btnClearMsgClick()
{
    // The player is closed before the greeting name becomes "-", which is then committed to the
    // record.
    mp1->closeFile();
    me_10->setText(QStringLiteral("-"));
    commitControl(me_10);
}
