/*
 * Edits the system-parameter table. Two-digit form codes map to record keys through keysByCode.
 * The constructor builds fixed pages and registers each line edit, label, tool button and radio
 * group in the maps ed, lb, bt and m_radioGroups, keyed by code. LoadTable walks these maps and,
 * for each code, finds the record through keyOf and either binds the widget or disables it. The
 * port-timetable and passthrough pages instead throw away and rebuild their widgets on every load,
 * sized by the current model's port count. The constructor must run first, because it creates
 * pnl_ports and pnl_passthrough, which those rebuilds fill.
 */
#include "ui/editors/ted_sysparam.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_timetables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Converts CP1251 text, such as record descriptions and list captions, into a QString.
QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

// Forms object names, e.g. name("lb_", "11") gives "lb_11".
QString name(const char* prefix, const QByteArray& code)
{
    return QString::fromLatin1(prefix) + QString::fromLatin1(code);
}

// The records behind the codes of the form.
const QList<QPair<QByteArray, QByteArray>>& keysByCode()
{
    // The static list is built once, on the first call. Codes with no entry here, such as "04",
    // have no record.
    static const QList<QPair<QByteArray, QByteArray>> keys {
        { "01", "Password[1]" },
        { "02", "Password[2]" },
        { "03", "Password[3]" },
        { "05", "AdminModeCode" },
        { "10", "PulseDialing" },
        { "11", "DTMFLenMs" },
        { "12", "FlashLenMs" },
        { "13", "GainRxdB12" },
        { "14", "GainTxdB12" },
        { "15", "AGCDisabled" },
        { "16", "XferMode" },
        { "20", "WaitForCmdMs" },
        { "21", "WaitAfterPickupMs" },
        { "22", "InDiscLenMs" },
        // The key begins with the Cyrillic capital Es.
        { "30", CP("СodeXferLocal") },
        { "31", "CodeReturnLocal" },
        { "32", "CodeXferCOCall" },
        { "33", "CodeReturnCOCall" },
        { "34", "COCallMask" },
        { "35", "COCallSubst" },
        { "38", "CodeMsgLampOn" },
        { "39", "CodeMsgLampOff" },
        { "40", "CodeRingback" },
        { "41", "CodeBusy" },
        { "42", "CodeDND" },
        { "43", "CodeAnswer" },
        { "44", "CodeDisc" },
        { "50", "PBXCmdTable[0]" },
        { "51", "PBXCmdTable[1]" },
        { "52", "PBXCmdTable[2]" },
        { "53", "PBXCmdTable[3]" },
        { "54", "PBXCmdTable[4]" },
        { "55", "PBXCmdTable[5]" },
        { "56", "PBXCmdTable[6]" },
        { "57", "PBXCmdTable[7]" },
        { "58", "PBXCmdTable[8]" },
        { "59", "PBXCmdTable[9]" },
    };
    return keys;
}

// A linear scan of keysByCode. A code that is not listed gives an empty array.
QByteArray keyOf(const QByteArray& code)
{
    for (const auto& [c, key] : keysByCode()) {
        if (c == code)
            return key;
    }
    return {};
}

// These lists drive the two code pages. They also let LoadTable tell the command rows, whose
// labels are fixed, from the exchange codes, whose labels come from the records.
const QList<QByteArray> kPbxCodes { "30", "31", "32", "33", "34", "35", "38", "39", "40", "41", "42", "43", "44" };
const QList<QByteArray> kCommandCodes { "50", "51", "52", "53", "54", "55", "56", "57", "58", "59" };

// The timetable list of the base that holds `table`, or of the current base.
LX_TABLE* timetablesFor(LX_TABLE* table)
{
    // The TIMETABLES record of the table's owner is preferred. If that record exists but asTable
    // gives no table, the null result is returned as it is; the current base is used only when the
    // owner chain or the record is missing.
    if (table && table->Owner && table->Owner->Table) {
        if (LX_RECORD* record = table->Owner->Table->FindRecord("TIMETABLES"))
            return asTable(record->Type.get());
    }
    return SettingsBase::current().timeTables;
}

} // namespace

Ted_sysparam::Ted_sysparam(QWidget* parent)
    : TLX_EDITOR(parent)
{
    setObjectName(QStringLiteral("ed_sysparam"));
    auto* layout = new QVBoxLayout(pnl_middle);
    pc_sysparam = new QTabWidget(pnl_middle);
    pc_sysparam->setObjectName(QStringLiteral("pc_sysparam"));
    layout->addWidget(pc_sysparam);

    // The first four tabs are complete here; the last two get empty content widgets that
    // buildPortPage and buildPassthroughPage fill on each load.
    pc_sysparam->addTab(buildAccessPage(), QStringLiteral("Доступ"));
    pc_sysparam->addTab(buildInterfacePage(), QStringLiteral("Интерфейс"));
    pc_sysparam->addTab(buildCodePage(kPbxCodes, false), QStringLiteral("Коды связи с УАТС"));
    pc_sysparam->addTab(buildCodePage(kCommandCodes, true), QStringLiteral("Команды УАТС"));

    // Each tab is a scroll area holding a titled group, which holds the content widget with a
    // stretch below it. The content pointer is written through `content`, which sets pnl_ports and
    // pnl_passthrough.
    auto scrolled = [this](QWidget** content, const char* title) {
        auto* area = new QScrollArea(pc_sysparam);
        auto* group = new QGroupBox(QString::fromUtf8(title));
        auto* groupLayout = new QVBoxLayout(group);
        *content = new QWidget(group);
        groupLayout->addWidget(*content);
        groupLayout->addStretch(1);
        area->setWidget(group);
        // With a resizable widget, the group follows the size of the scroll area and scroll bars
        // appear only below the content's minimum size.
        area->setWidgetResizable(true);
        return area;
    };
    auto* ports = scrolled(&pnl_ports, "Расписания для портов");
    pnl_ports->setObjectName(QStringLiteral("pnl_ports"));
    auto* passthrough = scrolled(&pnl_passthrough, "Сквозной режим");
    pnl_passthrough->setObjectName(QStringLiteral("pnl_passthrough"));
    pc_sysparam->addTab(ports, QStringLiteral("Расписания для портов"));
    pc_sysparam->addTab(passthrough, QStringLiteral("Сквозной режим"));
}

QWidget* Ted_sysparam::buildAccessPage()
{
    auto* page = new QWidget(pc_sysparam);
    auto* layout = new QVBoxLayout(page);

    auto* admin = new QGroupBox(QStringLiteral("Пароль администратора"), page);
    auto* adminGrid = new QGridLayout(admin);
    QLabel** labels[] = { &lb_password1, &lb_password2, &lb_password3 };
    QLineEdit** boxes[] = { &ed_password1, &ed_password2, &ed_password3 };
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new QLabel(admin);
        (*labels[i])->setObjectName(QStringLiteral("lb_password%1").arg(i + 1));
        *boxes[i] = new QLineEdit(admin);
        (*boxes[i])->setObjectName(QStringLiteral("ed_password%1").arg(i + 1));
        adminGrid->addWidget(*labels[i], i, 0);
        adminGrid->addWidget(*boxes[i], i, 1);
        // Only the settings password is edited here; the two others exist but stay hidden.
        (*labels[i])->setVisible(false);
        (*boxes[i])->setVisible(i == 0);
    }
    // Only ed_password1 is registered. The other two password boxes are never in `ed`, so
    // LoadTable never binds them.
    ed.insert("01", ed_password1);
    layout->addWidget(admin);

    auto* mode = new QGroupBox(QStringLiteral("Код входа в режим настройки"), page);
    auto* modeRow = new QHBoxLayout(mode);
    ed_05 = new QLineEdit(mode);
    ed_05->setObjectName(QStringLiteral("ed_05"));
    bt_05 = new QToolButton(mode);
    bt_05->setObjectName(QStringLiteral("bt_05"));
    // The edit takes the spare width; the tool button keeps its size.
    modeRow->addWidget(ed_05, 1);
    modeRow->addWidget(bt_05);
    // Code 05 is registered in both maps. LoadTable therefore binds its button to ed_05, and it is
    // the only code that gets clearDashOnEntry.
    ed.insert("05", ed_05);
    bt.insert("05", bt_05);
    layout->addWidget(mode);
    layout->addStretch(1);
    return page;
}

// Button ids follow item order, e.g. in rg_10 "тональный" is 0 and "импульсный" is 1. The object
// name has to be "rg_" plus the code, because LoadTable takes the code from it with mid(3).
QGroupBox* Ted_sysparam::addRadioGroup(QWidget* page, const char* objectName, const QStringList& items)
{
    auto* box = new QGroupBox(page);
    box->setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        layout->addWidget(button);
        group->addButton(button, i);
    }
    m_radioGroups.insert(box, group);
    return box;
}

// The label goes in column 0 and the edit in column 1. A special row also limits the edit to 32
// characters and adds a tool button in column 2, registered in `bt` under the same code.
void Ted_sysparam::addTextRow(QWidget* page, QGridLayout* grid, int row, const QByteArray& code, bool special)
{
    auto* label = new QLabel(page);
    label->setObjectName(name("lb_", code));
    label->setWordWrap(true);
    auto* box = new QLineEdit(page);
    box->setObjectName(name("ed_", code));
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    lb.insert(code, label);
    ed.insert(code, box);
    if (special) {
        box->setMaxLength(32);
        auto* button = new QToolButton(page);
        button->setObjectName(name("bt_", code));
        grid->addWidget(button, row, 2);
        bt.insert(code, button);
    }
}

QWidget* Ted_sysparam::buildInterfacePage()
{
    auto* page = new QWidget(pc_sysparam);
    auto* layout = new QVBoxLayout(page);
    rg_10 = addRadioGroup(page, "rg_10", { QStringLiteral("тональный"), QStringLiteral("импульсный") });
    layout->addWidget(rg_10);
    auto* grid = new QGridLayout;
    int row = 0;
    // Rows 11 to 14 go between the dialling switch and the remaining switches; rows 20 to 22
    // follow the switches in a second grid.
    for (const QByteArray code : { "11", "12", "13", "14" })
        addTextRow(page, grid, row++, code, false);
    layout->addLayout(grid);
    rg_15 = addRadioGroup(page, "rg_15", { QStringLiteral("вкл."), QStringLiteral("выкл.") });
    rg_16 = addRadioGroup(page, "rg_16",
        { QStringLiteral("полностью сопровождаемый "), QStringLiteral("контроль «занято»"),
            QStringLiteral("несопровождаемый ") });
    layout->addWidget(rg_15);
    layout->addWidget(rg_16);
    auto* waits = new QGridLayout;
    row = 0;
    for (const QByteArray code : { "20", "21", "22" })
        addTextRow(page, waits, row++, code, false);
    layout->addLayout(waits);
    layout->addStretch(1);
    return page;
}

// Every row on a code page is special, so each gets a tool button.
QWidget* Ted_sysparam::buildCodePage(const QList<QByteArray>& codes, bool commandLabels)
{
    auto* area = new QScrollArea(pc_sysparam);
    auto* group = new QGroupBox(commandLabels ? QString() : QStringLiteral("Команды связи с УАТС"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const QByteArray& code : codes) {
        addTextRow(group, grid, row++, code, true);
        // Command labels are fixed here and only here: code "53" becomes "Команда 3". LoadTable
        // never overwrites them.
        if (commandLabels)
            lb.value(code)->setText(QStringLiteral("Команда %1").arg(code.toInt() - 50));
    }
    // The stretch on the row after the last code keeps the rows at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    area->setWidget(group);
    area->setWidgetResizable(true);
    return area;
}

void Ted_sysparam::LoadTable(LX_TABLE* table)
{
    TLX_EDITOR::LoadTable(table);
    if (!table)
        return;

    // For each registered code, the record is found through keyOf. If there is no record, the edit
    // is disabled, unbound and cleared, so nothing from a previous table stays in it.
    for (auto it = ed.cbegin(); it != ed.cend(); ++it) {
        LX_RECORD* record = table->FindRecord(keyOf(it.key()));
        QLineEdit* box = it.value();
        box->setEnabled(record != nullptr);
        if (!record) {
            unbind(box);
            box->clear();
            continue;
        }
        TextOptions options;
        options.clearDashOnEntry = it.key() == "05";
        bindText(box, record, options);
        // The PBX commands keep their own labels ("Команда n").
        if (QLabel* label = lb.value(it.key()); label && !kCommandCodes.contains(it.key()))
            label->setText(u(record->Description));
    }
    if (LX_RECORD* password = table->FindRecord("Password[1]"))
        lb_password1->setText(u(password->Description));
    // Each button is bound with the edit of the same code; the codes in `bt` are 05 and those of
    // the two code pages.
    for (auto it = bt.cbegin(); it != bt.cend(); ++it)
        bindSpecialButton(it.value(), ed.value(it.key()));

    for (auto it = m_radioGroups.cbegin(); it != m_radioGroups.cend(); ++it) {
        // The code comes from the object name, e.g. "rg_15" gives "15", which maps to AGCDisabled.
        // If there is no record, the group is disabled and unbound.
        const QByteArray code = it.key()->objectName().mid(3).toLatin1();
        LX_RECORD* record = table->FindRecord(keyOf(code));
        it.key()->setEnabled(record != nullptr);
        if (!record) {
            unbind(it.key());
            continue;
        }
        // The group's title comes from the record's description.
        it.key()->setTitle(u(record->Description));
        bindRadioGroup(it.key(), it.value(), record);
    }

    buildPortPage(table);
    buildPassthroughPage(table);
}

void Ted_sysparam::buildPortPage(LX_TABLE* table)
{
    // The previous load's widgets are deleted and portLists is emptied before the page is rebuilt.
    qDeleteAll(pnl_ports->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    portLists.clear();

    // The timetable list is read once and fills every port's list with the same items.
    RecordItemList timetables;
    if (LX_TABLE* list = timetablesFor(table))
        list->FillList(timetables);
    const int ports = currentModel().PortCount();
    auto* titlePort = new QLabel(QStringLiteral("Порт"), pnl_ports);
    titlePort->setGeometry(16, 16, 150, 20);
    auto* titleTable = new QLabel(QStringLiteral("Расписание"), pnl_ports);
    titleTable->setGeometry(176, 16, 265, 20);
    // Port j uses code 600 + j and the record PortTimeTable[j]. Its row is placed at 30 * j + 22:
    // 52 for port 1, 82 for port 2. A port with no record leaves its row empty.
    for (int j = 1; j <= ports; ++j) {
        const QByteArray code = QByteArray::number(600 + j);
        LX_RECORD* record = table->FindRecord("PortTimeTable[" + QByteArray::number(j) + ']');
        if (!record)
            continue;
        const int top = 30 * j + 22;
        auto* label = new QLabel(u(record->Description), pnl_ports);
        label->setObjectName(name("lb_", code));
        label->setGeometry(16, top, 155, 21);
        auto* list = new QComboBox(pnl_ports);
        list->setObjectName(name("cb_", code));
        list->setGeometry(176, top, 265, 21);
        for (const RecordItem& item : timetables)
            list->addItem(u(item.caption));
        // At least one item is shown at a time, even when there are no timetables.
        list->setMaxVisibleItems(qMax(1, int(timetables.size())));
        ChoiceOptions options;
        options.asText = true;
        bindChoice(list, record, options);
        portLists.append(list);
    }
    // For example, 4 ports give a minimum of 460 by 30 * 5 + 30 = 180; the scroll area scrolls
    // below that size.
    pnl_ports->setMinimumSize(460, 30 * (ports + 1) + 30);
    // Widgets added to a parent that is already visible stay hidden in Qt until shown, so every
    // new child is shown here.
    for (QWidget* child : pnl_ports->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
}

// Index 0 is skipped because the switch is created first. It stays enabled, so it can turn the
// other controls back on.
void Ted_sysparam::enablePassthroughGroup(QGroupBox* group, bool on)
{
    const auto children = group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 1; i < children.size(); ++i)
        children[i]->setEnabled(on);
}

void Ted_sysparam::buildPassthroughPage(LX_TABLE* table)
{
    // The panel is hidden while its children are replaced and shown again at the end.
    pnl_passthrough->hide();
    qDeleteAll(pnl_passthrough->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    passthroughGroups.clear();

    const int ports = currentModel().PortCount();
    for (int j = 1; j <= ports; ++j) {
        const QByteArray row = QByteArray::number(j);
        // The diagonal record PassthroughMode[j][j] is the port's own switch. Without it, the port
        // gets no group.
        LX_RECORD* own = table->FindRecord("PassthroughMode[" + row + "][" + row + ']');
        if (!own)
            continue;
        auto* group = new QGroupBox(QStringLiteral("Порт %1").arg(j), pnl_passthrough);
        group->setObjectName(QStringLiteral("gb_pass%1").arg(j));

        // Child order: the switch first, then the label, then the ports. The places are those of
        // the form, moved to the right where the captions need more room in this font.
        auto* on = new QCheckBox(QStringLiteral("Включить сквозной режим"), group);
        // The switch of port j is named ch_(700 + 11 * j), e.g. ch_722 for port 2. That is the
        // same scheme as the other boxes, 700 + 10 * j + l, with l = j.
        on->setObjectName(name("ch_", QByteArray::number(700 + 11 * j)));
        on->setGeometry(10, 16, qMax(160, on->sizeHint().width()), 20);
        CheckOptions options;
        options.commitOnClick = true;
        bindCheck(on, own, options);
        on->setToolTip(QStringLiteral("Включить сквозной режим для порта %1").arg(j));
        auto* label = new QLabel(QStringLiteral("Доступные порты:"), group);
        // The label starts at x 240, or 12 pixels past the switch if the switch is wider.
        const int labelLeft = qMax(240, on->geometry().right() + 12);
        label->setGeometry(labelLeft, 17, qMax(100, label->sizeHint().width()), 20);
        // With the label's right edge at 339, 340 - 66 gives the minimum of 274.
        const int base = qMax(274, label->geometry().right() + 1 - 66);
        int right = label->geometry().right();
        for (int l = 1; l <= ports; ++l) {
            if (l == j)
                continue;
            LX_RECORD* record
                = table->FindRecord("PassthroughMode[" + row + "][" + QByteArray::number(l) + ']');
            if (!record)
                continue;
            auto* port = new QCheckBox(QString::number(l), group);
            port->setObjectName(name("ch_", QByteArray::number(700 + 10 * j + l)));
            // Port j itself has no box, so the boxes before it move one slot right. For j = 2, box
            // 1 sits at base + 76, box 3 at base + 114 and box 4 at base + 152, with no gap.
            port->setGeometry(l < j ? base + 38 * (l + 1) : base + 38 * l, 16, qMax(28, port->sizeHint().width()), 20);
            right = qMax(right, port->geometry().right());
            bindCheck(port, record, options);
            port->setToolTip(QStringLiteral("Разрешить перевод звонков для порта %1 через порт %2").arg(j).arg(l));
        }
        // Group j is placed at y = 48 * j - 26 (22 for port 1, 70 for port 2). It is at least 540
        // wide, or 10 past its rightmost box.
        group->setGeometry(16, 48 * j - 26, qMax(540, right + 10), 40);
        // Sets the initial state from the switch as it was bound.
        enablePassthroughGroup(group, on->isChecked());
        // In Qt, clicked is emitted only for user clicks, not for setChecked, so the line above is
        // needed for the loaded state.
        connect(on, &QCheckBox::clicked, group, [this, group](bool checked) { enablePassthroughGroup(group, checked); });
        passthroughGroups.append(group);
    }
    // The width is at least 566, or 10 past the right edge of the widest group.
    int width = 16 + 540 + 10;
    for (QGroupBox* group : passthroughGroups)
        width = qMax(width, group->geometry().right() + 10);
    pnl_passthrough->setMinimumSize(width, 48 * ports + 30);
    pnl_passthrough->show();
}
