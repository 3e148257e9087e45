#include "ui/shell/small_dialogs.h"

#include "model/cp1251.h"
#include "model/device_model_row.h"
#include "ui/kit/modal_seam.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<Tfrm_new> frm_new;
QPointer<Tfrm_ComPort> frm_ComPort;
QPointer<Tfrm_about> frm_about;

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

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
    connect(lst_Types, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(320, 220);
}

int Tfrm_new::Choose(int preselectedRow)
{
    lst_Types->clear();
    for (int i = 0; i < ModelRowCount(); ++i)
        lst_Types->addItem(Cp1251::toUnicode(ModelRow(i)->Caption));
    lst_Types->setCurrentRow(preselectedRow);
    if (preselectedRow < 0)
        lst_Types->clearSelection();
    setResult(0);
    return ModalSeam::run(*this);
}

int Tfrm_new::selectedRow() const
{
    const QList<QListWidgetItem*> selected = lst_Types->selectedItems();
    return selected.isEmpty() ? -1 : lst_Types->row(selected.first());
}

Tfrm_ComPort::Tfrm_ComPort(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_ComPort"));
    setWindowTitle(U("Настройка"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(U("COM-порт"), this);
    auto* groupLayout = new QVBoxLayout(group);
    cb_Port = new QComboBox(group);
    cb_Port->setObjectName(QStringLiteral("cb_Port"));
    for (int i = 1; i <= 20; ++i)
        cb_Port->addItem(QStringLiteral("COM%1").arg(i));
    groupLayout->addWidget(cb_Port);
    layout->addWidget(group);
    layout->addLayout(okCancelRow(this, btn_OK, btn_Cancel));
}

int Tfrm_ComPort::Choose(int comPort)
{
    cb_Port->setCurrentIndex(comPort >= 1 && comPort <= 20 ? comPort - 1 : -1);
    setResult(0);
    return ModalSeam::run(*this);
}

int Tfrm_ComPort::selectedIndex() const
{
    return cb_Port->currentIndex();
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
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(btn_OK);
    row->addStretch();
    layout->addLayout(row);
    resize(360, 180);
}

void Tfrm_about::Open()
{
    ModalSeam::run(*this);
}
