/*
 * Builds three modal dialogs entirely in code: the device-type list, the port chooser and the
 * About box. Each is laid out once in its constructor. Choose or Open then loads the current
 * values, resets the result to 0 and runs the dialog through ModalSeam::run, returning its result.
 * The global QPointer handles hold the instances the main window creates lazily. The port dialog
 * checks a typed network address before it accepts, and its test button probes that address
 * synchronously.
 */
#include "ui/shell/small_dialogs.h"

#include "core/network_port.h"
#include "link/network_probe.h"
#include "model/cp1251.h"
#include "model/device_model_row.h"
#include "ui/kit/modal_seam.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// QPointer turns null when its dialog is deleted, which is what callers test before creating one.
QPointer<Tfrm_new> frm_new;
QPointer<Tfrm_ComPort> frm_ComPort;
QPointer<Tfrm_about> frm_about;

namespace {

// Turns the UTF-8 literals of this file into QString.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Builds a right-aligned OK/"Отменить" row and hands both buttons back through the reference
// parameters. OK is the default button, so Enter accepts. The buttons are parented to the dialog,
// and the caller adds the returned layout.
QHBoxLayout* okCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setDefault(true);
    cancel = new QPushButton(U("Отменить"), dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

Tfrm_new::Tfrm_new(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_new"));
    setWindowTitle(U("Выберите тип устройства"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(U("Доступные типы устройств:"), this));
    lst_Types = new QListWidget(this);
    lst_Types->setObjectName(QStringLiteral("lst_Types"));
    layout->addWidget(lst_Types);
    layout->addLayout(okCancelRow(this, btn_OK, btn_Cancel));
    // A double click accepts with the clicked row selected, so selectedRow() sees it.
    connect(lst_Types, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(320, 220);
}

int Tfrm_new::Choose(int preselectedRow)
{
    // Refilled every time so the list follows the current model rows. Captions are stored as
    // CP1251 and converted for display.
    lst_Types->clear();
    for (int i = 0; i < ModelRowCount(); ++i)
        lst_Types->addItem(Cp1251::toUnicode(ModelRow(i)->Caption));
    lst_Types->setCurrentRow(preselectedRow);
    // With -1 nothing may stay selected: OK pressed then gives selectedRow() == -1, which the
    // caller treats as cancel.
    if (preselectedRow < 0)
        lst_Types->clearSelection();
    // Clears the result of an earlier run so it cannot leak into this one.
    setResult(0);
    return ModalSeam::run(*this);
}

int Tfrm_new::selectedRow() const
{
    const QList<QListWidgetItem*> selected = lst_Types->selectedItems();
    // Uses the selection, not the current row, so a current but unselected row counts as none.
    return selected.isEmpty() ? -1 : lst_Types->row(selected.first());
}

Tfrm_ComPort::Tfrm_ComPort(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_ComPort"));
    setWindowTitle(U("Настройка"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    gb_ComPort = new QGroupBox(U("COM-порт"), this);
    auto* groupLayout = new QVBoxLayout(gb_ComPort);
    cb_Port = new QComboBox(gb_ComPort);
    cb_Port->setObjectName(QStringLiteral("cb_Port"));
    // Position i-1 holds "COMi": index 0 is COM1, index 19 is COM20.
    for (int i = 1; i <= 20; ++i)
        cb_Port->addItem(QStringLiteral("COM%1").arg(i));
    groupLayout->addWidget(cb_Port);
    layout->addWidget(gb_ComPort);

    // A device behind a device server: checking the group chooses it instead of a COM port.
    gb_Network = new QGroupBox(U("Сетевой порт"), this);
    gb_Network->setObjectName(QStringLiteral("gb_Network"));
    gb_Network->setCheckable(true);
    // Unchecked by default; checking it disables the COM group through the toggled connection
    // below, so only one kind of port is active.
    gb_Network->setChecked(false);
    auto* form = new QFormLayout(gb_Network);
    me_Host = new QLineEdit(gb_Network);
    me_Host->setObjectName(QStringLiteral("me_Host"));
    form->addRow(U("Адрес:"), me_Host);
    me_NetPort = new QSpinBox(gb_Network);
    me_NetPort->setObjectName(QStringLiteral("me_NetPort"));
    // Default port number 2000 within the valid range 1 to 65535.
    me_NetPort->setRange(1, 65535);
    me_NetPort->setValue(2000);
    form->addRow(U("Порт:"), me_NetPort);
    cb_Protocol = new QComboBox(gb_Network);
    cb_Protocol->setObjectName(QStringLiteral("cb_Protocol"));
    // Index 0 is raw TCP and index 1 is RFC 2217. Choose() and typedNetworkPort() both depend on
    // this order.
    cb_Protocol->addItem(U("TCP (байты без изменений)"));
    cb_Protocol->addItem(U("RFC 2217 (Telnet, настройка линии)"));
    form->addRow(U("Протокол:"), cb_Protocol);
    bt_TestConnection = new QPushButton(U("Проверить соединение"), gb_Network);
    bt_TestConnection->setObjectName(QStringLiteral("bt_TestConnection"));
    form->addRow(bt_TestConnection);
    lbl_TestResult = new QLabel(gb_Network);
    lbl_TestResult->setObjectName(QStringLiteral("lbl_TestResult"));
    lbl_TestResult->setWordWrap(true);
    form->addRow(lbl_TestResult);
    layout->addWidget(gb_Network);
    connect(gb_Network, &QGroupBox::toggled, gb_ComPort, [this](bool on) { gb_ComPort->setEnabled(!on); });
    connect(bt_TestConnection, &QPushButton::clicked, this, &Tfrm_ComPort::bt_TestConnectionClick);

    layout->addLayout(okCancelRow(this, btn_OK, btn_Cancel));
}

int Tfrm_ComPort::Choose(int comPort, const QString& portDevice)
{
    // A number from 1 to 20 selects index comPort-1, so 3 selects "COM3". Anything else, such as 0
    // or 21, selects nothing (-1).
    cb_Port->setCurrentIndex(comPort >= 1 && comPort <= 20 ? comPort - 1 : -1);
    NetworkPort port;
    const bool network = NetworkPort::parse(portDevice, port);
    // When portDevice does not parse, the host, port and protocol fields keep the values from the
    // previous run.
    if (network) {
        me_Host->setText(port.host);
        me_NetPort->setValue(port.port);
        cb_Protocol->setCurrentIndex(port.protocol == NetworkPort::Protocol::Rfc2217 ? 1 : 0);
    }
    gb_Network->setChecked(network);
    // Set explicitly because setChecked emits toggled only on a change, so the connection alone
    // would leave the COM group in a stale state.
    gb_ComPort->setEnabled(!network);
    lbl_TestResult->clear();
    setResult(0);
    return ModalSeam::run(*this);
}

int Tfrm_ComPort::selectedIndex() const
{
    return cb_Port->currentIndex();
}

QString Tfrm_ComPort::typedNetworkPort() const
{
    QString host = me_Host->text().trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']'); // an IPv6 address
    return QLatin1String(cb_Protocol->currentIndex() == 1 ? "rfc2217://" : "tcp://") + host + QLatin1Char(':')
        + QString::number(me_NetPort->value());
}

QString Tfrm_ComPort::networkPort() const
{
    // Empty whenever the network group is unchecked, which is how callers tell that a COM port was
    // chosen.
    if (!gb_Network->isChecked())
        return QString();
    return normalisedPortText(typedNetworkPort());
}

void Tfrm_ComPort::accept()
{
    NetworkPort port;
    QString error;
    // Only a checked network group is validated. On a parse error the message goes into the result
    // label, focus moves to the host field and the dialog stays open.
    if (gb_Network->isChecked() && !NetworkPort::parse(typedNetworkPort(), port, &error)) {
        lbl_TestResult->setText(error);
        me_Host->setFocus();
        return;
    }
    QDialog::accept();
}

void Tfrm_ComPort::bt_TestConnectionClick()
{
    lbl_TestResult->setText(U("Подключение..."));
    bt_TestConnection->setEnabled(false);
    // The probe runs synchronously on this thread. The button is disabled and the wait cursor is
    // shown until it returns, then both are restored.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const NetworkProbe probe = probeNetworkPort(typedNetworkPort());
    QApplication::restoreOverrideCursor();
    bt_TestConnection->setEnabled(true);
    // The probe's text is CP1251 and is converted for the label.
    lbl_TestResult->setText(Cp1251::toUnicode(probe.text));
}

Tfrm_about::Tfrm_about(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_about"));
    setWindowTitle(U("О программе"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lbl_Product = new QLabel(QStringLiteral("Lirex"), this);
    QFont big = lbl_Product->font();
    // The product name is shown 6 points larger than the default font, in bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lbl_Product->setFont(big);
    lbl_Product->setAlignment(Qt::AlignCenter);
    lbl_Version = new QLabel(U("Версия 1.1.4"), this);
    lbl_Version->setAlignment(Qt::AlignCenter);
    lbl_Comment = new QLabel(
        U("Программа для доступа к почтовым ящикам автосекретарей серии LX31XX и LY55xUSB"), this);
    lbl_Comment->setWordWrap(true);
    lbl_Comment->setAlignment(Qt::AlignCenter);
    layout->addWidget(lbl_Product);
    layout->addWidget(lbl_Version);
    layout->addWidget(lbl_Comment);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btn_OK = new QPushButton(QStringLiteral("OK"), this);
    btn_OK->setDefault(true);
    // The only button, centred between two stretches.
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(btn_OK);
    row->addStretch();
    layout->addLayout(row);
    resize(360, 180);
}

void Tfrm_about::Open()
{
    // The result is ignored because the box has only OK.
    ModalSeam::run(*this);
}
