/*
 * Runs the reading or writing of the settings tables through a SettingsTransfer in one dialog
 * window, acting as its SettingsTransferUi. A numeric state decides which buttons show: 0 not
 * connected, 1 ready, 2 busy, 3 partly read, 4 all read, 5 all written. "Подключиться" claims the
 * device and connects through a SettingsConnection. The start buttons run the transfer inside the
 * click handler. "Готово" applies the read texts to the settings base and then accepts the window.
 * prepare resets the grid for the current tables, and closeLink gives up the link and the claim.
 */
#include "ui/link/settings_transfer_panel.h"

#include "link/device_claim.h"
#include "link/device_link.h"
#include "link/device_lock.h"
#include "link/settings_connection.h"
#include "ui/link/settings_connection_ui.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_error.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_deviceinfo.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/kit/message_boxes.h"
#include "ui/kit/warning_question.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kGridWidth = 520;

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

SettingsTransferPanel::SettingsTransferPanel(QDialog* window)
    : QWidget(window)
    , deviceWaitMs(DeviceLock::kWaitMs)
    , m_window(window)
{
    setObjectName(QStringLiteral("pn_Read"));
    auto* layout = new QVBoxLayout(this);

    grd = new QTableWidget(0, 3, this);
    grd->setObjectName(QStringLiteral("grd"));
    grd->setHorizontalHeaderLabels({ QString(), QStringLiteral("Объект"), QStringLiteral("Статус") });
    grd->verticalHeader()->hide();
    grd->verticalHeader()->setDefaultSectionSize(15);
    grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd->setSelectionMode(QAbstractItemView::SingleSelection);
    grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd->setFixedSize(kGridWidth, 300);
    grd->setColumnWidth(0, 30);
    grd->setColumnWidth(1, 300);
    // The status column gets 520 - 357 = 163 px after the 30 and 300 px columns.
    grd->setColumnWidth(2, kGridWidth - 357);
    layout->addWidget(grd);

    cb_isLoadMsg = new QCheckBox(QStringLiteral("загружать файлы сообщений"), this);
    cb_isLoadMsg->setObjectName(QStringLiteral("cb_isLoadMsg"));
    cb_isLoadMsg->setChecked(true);
    layout->addWidget(cb_isLoadMsg);

    auto* buttons = new QHBoxLayout;
    bt_Connect = button(this, "bt_Connect", QStringLiteral("Подключиться"));
    bt_Read = button(this, "bt_Read", QStringLiteral("Старт чтения"));
    bt_Write = button(this, "bt_Write", QStringLiteral("Старт записи"));
    bt_Stop = button(this, "bt_Stop", QStringLiteral("Стоп"));
    bt_Ready = button(this, "bt_Ready", QStringLiteral("Готово"));
    bt_Close = button(this, "bt_Close", QStringLiteral("Закрыть"));
    // "Старт записи" stands where "Старт чтения" does, "Готово" where "Закрыть" does: only
    // one of each pair is shown.
    buttons->addWidget(bt_Connect);
    buttons->addWidget(bt_Read);
    buttons->addWidget(bt_Write);
    buttons->addWidget(bt_Stop);
    buttons->addStretch(1);
    buttons->addWidget(bt_Ready);
    buttons->addWidget(bt_Close);
    layout->addLayout(buttons);

    sb1 = new QStatusBar(this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setSizeGripEnabled(false);
    // Status bar panels: port name, status text (the only one that stretches) and the table
    // counter "k/n".
    const int widths[3] = { 70, 350, 50 };
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(sb1);
        m_panels[i]->setMinimumWidth(widths[i]);
        sb1->addWidget(m_panels[i], i == 1 ? 1 : 0);
    }
    layout->addWidget(sb1);

    connect(bt_Connect, &QPushButton::clicked, this, &SettingsTransferPanel::bt_ConnectClick);
    connect(bt_Read, &QPushButton::clicked, this, &SettingsTransferPanel::bt_ReadClick);
    connect(bt_Write, &QPushButton::clicked, this, &SettingsTransferPanel::bt_WriteClick);
    connect(bt_Stop, &QPushButton::clicked, this, &SettingsTransferPanel::bt_StopClick);
    connect(bt_Ready, &QPushButton::clicked, this, &SettingsTransferPanel::bt_ReadyClick);
    connect(bt_Close, &QPushButton::clicked, this, &SettingsTransferPanel::bt_CloseClick);
}

SettingsTransferPanel::~SettingsTransferPanel()
{
    setBusyCursor(false);
}

void SettingsTransferPanel::setTables(const QList<LX_TABLE*>& tables)
{
    m_tables = tables;
    // New tables make any earlier transfer stale, so it is dropped.
    m_transfer.reset();
}

QString SettingsTransferPanel::caption() const
{
    return m_writeMode ? QStringLiteral("Запись настроек в устройство") : QStringLiteral("Чтение настроек из устройства");
}

void SettingsTransferPanel::prepare(bool writeMode)
{
    m_writeMode = writeMode;
    m_transfer.reset();
    refused.clear();
    // Shows USB, or COM followed by m_comPort, such as COM3.
    m_panels[0]->setText(IsUsbModel() ? QStringLiteral("USB") : QStringLiteral("COM") + QString::number(m_comPort));
    m_panels[1]->clear();
    m_panels[2]->setText(QStringLiteral("0/") + QString::number(m_tables.size()));
    grd->setEnabled(false);
    grd->clearContents();
    grd->setRowCount(static_cast<int>(m_tables.size()));
    for (int k = 0; k < m_tables.size(); ++k) {
        // In read mode only the hint up to its first colon is shown, trimmed: "Сеть: параметры"
        // becomes "Сеть".
        QString text = Cp1251::toUnicode(m_tables.at(k)->GetHint());
        if (!writeMode) {
            const qsizetype colon = text.indexOf(QLatin1Char(':'));
            if (colon >= 0)
                text = text.left(colon).trimmed();
        }
        grd->setItem(k, 0, new QTableWidgetItem(QString::number(k + 1)));
        grd->setItem(k, 1, new QTableWidgetItem(text));
        grd->setItem(k, 2, new QTableWidgetItem(QString()));
    }
    if (!m_tables.isEmpty())
        grd->selectRow(0);
    SetUiState(1);
}

void SettingsTransferPanel::setBusyCursor(bool on)
{
    if (on == m_busyCursor)
        return;
    m_busyCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void SettingsTransferPanel::SetUiState(int state)
{
    m_state = state;
    // Starting is allowed only in states 1 and 3; in state 2 only "Стоп" is live.
    const bool ready = state == 1 || state == 3;
    bt_Read->setEnabled(ready);
    bt_Write->setEnabled(ready);
    cb_isLoadMsg->setEnabled(ready);
    bt_Stop->setEnabled(state == 2);
    // States 4 and 5 swap "Закрыть" for "Готово"; in state 2 "Закрыть" stays visible but disabled.
    bt_Ready->setVisible(state == 4 || state == 5);
    bt_Ready->setEnabled(state == 4 || state == 5);
    bt_Close->setVisible(state < 4);
    bt_Close->setEnabled(state != 2 && state < 4);
    bt_Connect->setVisible(state == 0);
    bt_Connect->setEnabled(state == 0);
    // Each mode shows its own start button; in read mode everything read hides it.
    bt_Read->setVisible(!m_writeMode);
    cb_isLoadMsg->setVisible(!m_writeMode);
    bt_Write->setVisible(m_writeMode);
    bt_Stop->setVisible(true);
    // The busy cursor follows state 2 exactly, and setBusyCursor keeps set and restore paired.
    setBusyCursor(state == 2);
}

void SettingsTransferPanel::bt_ConnectClick()
{
    if (!m_link)
        return;
    SetUiState(2);
    // A claim still held from an earlier connect is reused. Otherwise the device is waited for up
    // to deviceWaitMs, with the current owner's message shown in the status bar meanwhile.
    if (!m_claim || !m_claim->isTaken()) {
        m_claim = std::make_unique<DeviceClaim>(m_link->PortPath());
        const bool taken = m_claim->take(deviceWaitMs, [this](const QByteArray& busy) {
            setStatusText(Cp1251::toUnicode(busy + CP(". Ожидание освобождения устройства...")));
        });
        setStatusText(QString());
        if (!taken) {
            // A wait ended through "Стоп" shows no error.
            if (!m_claim->wasCancelled())
                ShowErrorBox(CP("Ошибка"), m_claim->busyMessage());
            m_claim.reset();
            SetUiState(0);
            return;
        }
    }
    DialogSettingsConnectionUi ui(this);
    SettingsConnection connection(*m_link, ui);
    const bool connected = connection.Connect(SettingsBase::current());
    // On a failed connection the claim is dropped and the panel returns to state 0.
    if (!connected)
        m_claim.reset();
    SetUiState(connected ? 1 : 0);
}

void SettingsTransferPanel::runTransfer(bool write)
{
    SetUiState(2);
    // The status column is cleared, so a rerun shows only this run's results.
    for (int k = 0; k < grd->rowCount(); ++k) {
        if (QTableWidgetItem* item = grd->item(k, 2))
            item->setText(QString());
    }
    SettingsBase& base = SettingsBase::current();
    m_transfer = std::make_unique<SettingsTransfer>(*m_link, *this);
    m_transfer->tables = m_tables;
    m_transfer->loadMessages = cb_isLoadMsg->isChecked();
    m_transfer->messageFolder = base.messageFolder;
    m_transfer->deviceInfo = base.deviceInfo.get();
    int n = 0;
    // n counts the tables transferred; an exception counts as none.
    try {
        n = write ? m_transfer->WriteSettings() : m_transfer->ReadSettings();
    } catch (const LX_ERROR& error) {
        ShowErrorBox(CP("Ошибка"), error.message());
        n = 0;
    } catch (const std::exception& error) {
        ShowErrorBox(CP("Ошибка"), QByteArray(error.what()));
        n = 0;
    }
    // When writing, all tables give 5 and fewer give 1. When reading, none give 1, all give 4 and
    // some give 3; 7 of 10 read gives 3.
    const int all = static_cast<int>(m_tables.size());
    if (write)
        SetUiState(n == all ? 5 : 1);
    else
        SetUiState(n == 0 ? 1 : n == all ? 4 : 3);
}

void SettingsTransferPanel::bt_ReadClick()
{
    if (m_link)
        runTransfer(false);
}

void SettingsTransferPanel::bt_WriteClick()
{
    if (m_link)
        runTransfer(true);
}

void SettingsTransferPanel::bt_ReadyClick()
{
    // Read texts are applied only in read mode and only after a transfer. A heading for a table is
    // added each time the refused value's table index changes.
    if (!m_writeMode && m_transfer) {
        refused = m_transfer->ApplyReadTexts();
        if (!refused.isEmpty()) {
            QByteArray text = CP("Значения, не принятые базой настроек:");
            int table = -1;
            for (const RefusedValue& value : refused) {
                if (value.table != table) {
                    table = value.table;
                    text += "\n" + m_tables.at(table)->GetHint() + ':';
                }
                text += "\n    " + value.key + " (" + value.description + ") '" + value.text + "': " + value.reason;
            }
            ShowErrorBox(CP("Ошибка"), text);
        }
    }
    // The window is accepted even when some values were refused.
    m_window->accept();
}

void SettingsTransferPanel::bt_StopClick()
{
    // Waiting for a device in use: only that wait ends.
    if (m_claim && !m_claim->isTaken()) {
        m_claim->cancel();
        return;
    }
    // Otherwise "Стоп" asks the link to stop the running transfer.
    if (m_link)
        m_link->stop();
}

void SettingsTransferPanel::bt_CloseClick()
{
    m_window->done(QDialog::Rejected);
}

void SettingsTransferPanel::closeByWindow()
{
    // Busy: closing is ignored. All read: asks before dropping the read settings, and "Да" closes
    // rejected. State 4 in write mode and state 5 act as "Готово". Any other state closes
    // rejected.
    switch (m_state) {
    case 2:
        return;
    case 4:
        if (!m_writeMode) {
            if (AskWarningYesNo(QStringLiteral("Прочитанные настройки не будут перенесены в базу. Закрыть окно?")))
                bt_CloseClick();
            return;
        }
        bt_ReadyClick();
        return;
    case 5:
        bt_ReadyClick();
        return;
    default:
        bt_CloseClick();
    }
}

void SettingsTransferPanel::closeLink()
{
    setBusyCursor(false);
    // The link is closed only when open, and the claim is reset in every case.
    if (m_link && m_link->isOpen())
        m_link->CloseLink();
    m_claim.reset();
}

void SettingsTransferPanel::setStatusText(const QString& text)
{
    m_panels[1]->setText(text);
}

QString SettingsTransferPanel::statusText(int panel) const
{
    // A panel index outside 0..2 gives an empty string.
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

void SettingsTransferPanel::beginTable(int k, int n)
{
    grd->selectRow(k);
    // k is 0-based: k 2 of 5 shows "3/5".
    m_panels[2]->setText(QString::number(k + 1) + QLatin1Char('/') + QString::number(n));
}

void SettingsTransferPanel::setTableStatus(int k, const QByteArray& status)
{
    if (QTableWidgetItem* item = grd->item(k, 2))
        item->setText(Cp1251::toUnicode(status));
}

SettingsTransferUi::FileAnswer SettingsTransferPanel::askFile(const QByteArray& question)
{
    // Maps the codes listed here to FileAnswer; any other code counts as No.
    switch (MsgWarnQueryAll(question)) {
    case 6:
        return FileAnswer::Yes;
    case 10:
        return FileAnswer::YesToAll;
    case 9:
        return FileAnswer::NoToAll;
    case 2:
        return FileAnswer::Cancel;
    default:
        return FileAnswer::No;
    }
}

void SettingsTransferPanel::deviceInfoRead()
{
    // Forwarded only when a handler is set.
    if (onDeviceInfoRead)
        onDeviceInfoRead();
}
