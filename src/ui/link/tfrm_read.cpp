/*
 * One dialog serves several device operations, chosen by OperationMode: reading or writing
 * settings through the embedded SettingsTransferPanel, a mail-download progress panel, and
 * maintenance panels. showEvent shows the panel of the mode and, for settings, connects on the
 * next event-loop pass. OpenReadSettings and OpenWriteSettings set the mode and the tables, run
 * the dialog modally, and close the link afterwards. The mail download instead shows the window
 * modeless between beginMailDownload and endMailDownload, and stops through the callback it was
 * given.
 */
#include "ui/link/tfrm_read.h"

#include "ui/link/settings_transfer_panel.h"
#include "ui/kit/modal_seam.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

Tfrm_read::Tfrm_read(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_read"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window takes the fixed size of whichever panel is shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    pn_DLMail = new QWidget(this);
    pn_DLMail->setObjectName(QStringLiteral("pn_DLMail"));
    auto* mail = new QVBoxLayout(pn_DLMail);
    mem_DLMail = new QPlainTextEdit(pn_DLMail);
    mem_DLMail->setObjectName(QStringLiteral("mem_DLMail"));
    mem_DLMail->setReadOnly(true);
    mem_DLMail->setFixedSize(360, 120);
    mail->addWidget(mem_DLMail);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bt_DLMailCancel = new QPushButton(QStringLiteral("Отмена"), pn_DLMail);
    bt_DLMailCancel->setObjectName(QStringLiteral("bt_DLMailCancel"));
    buttons->addWidget(bt_DLMailCancel);
    mail->addLayout(buttons);
    layout->addWidget(pn_DLMail);
    pn_DLMail->hide();
    // The maintenance panels go between the mail panel and the settings panel in the layout.
    createMaintenancePanels(layout);

    connect(bt_DLMailCancel, &QPushButton::clicked, this, &Tfrm_read::bt_DLMailCancelClick);

    pn_Read = new SettingsTransferPanel(this);
    layout->addWidget(pn_Read);
    pn_Read->hide();
}

void Tfrm_read::showPanelOfMode()
{
    pn_DLMail->hide();
    pn_Read->hide();
    // When showMaintenancePanel returns true, the settings and mail panels stay hidden and the
    // title is left to it.
    if (showMaintenancePanel())
        return;
    if (OperationMode == ReadSettings || OperationMode == WriteSettings) {
        pn_Read->prepare(OperationMode == WriteSettings);
        pn_Read->show();
        setWindowTitle(pn_Read->caption());
    }
    if (OperationMode == MailDownload) {
        pn_DLMail->show();
        setWindowTitle(QStringLiteral("Ход загрузки"));
    }
}

void Tfrm_read::showEvent(QShowEvent* event)
{
    // A window brought back from the task bar keeps its panel as it is.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    showPanelOfMode();
    QDialog::showEvent(event);
    // Reading and writing need the console logged in: the window connects once it is shown.
    // A window closed before that does not connect.
    if (OperationMode == ReadSettings || OperationMode == WriteSettings) {
        // A zero-delay timer lets the window appear first. Using pn_Read as the context drops the
        // call if the panel is gone, and the isVisible check skips it if the window was closed in
        // between.
        QTimer::singleShot(0, pn_Read, [this] {
            if (isVisible())
                pn_Read->bt_ConnectClick();
        });
    }
}

void Tfrm_read::reject()
{
    switch (OperationMode) {
    case ReadSettings:
    case WriteSettings:
        // Escape or the close button in a settings mode is left to the panel, which may ignore it,
        // ask first, or accept instead.
        pn_Read->closeByWindow();
        return;
    case FirmwareUpdate:
    case FullReset:
    case Diagnostics:
        if (maintenanceMayClose())
            QDialog::reject();
        return;
    case MailDownload:
        // The download ends at its next wait and hides the window then.
        if (m_stop)
            bt_DLMailCancelClick();
        else
            QDialog::reject();
        return;
    default:
        QDialog::reject();
    }
}

int Tfrm_read::openSettingsTransfer()
{
    setModal(true);
    // closeLink runs after the modal loop whatever the result, so the port is closed however the
    // window ended.
    const int result = ModalSeam::run(*this);
    pn_Read->closeLink();
    return result;
}

void Tfrm_read::setDeviceLink(DeviceLink* link)
{
    pn_Read->setLink(link);
}

void Tfrm_read::setStatusText(const QString& text)
{
    pn_Read->setStatusText(text);
}

int Tfrm_read::OpenReadSettings(const QList<LX_TABLE*>& tables)
{
    OperationMode = ReadSettings;
    pn_Read->setTables(tables);
    return openSettingsTransfer();
}

int Tfrm_read::OpenWriteSettings(const QList<LX_TABLE*>& tables)
{
    OperationMode = WriteSettings;
    pn_Read->setTables(tables);
    return openSettingsTransfer();
}

void Tfrm_read::beginMailDownload(std::function<void()> stop)
{
    m_stop = std::move(stop);
    OperationMode = MailDownload;
    showPanelOfMode();
    // The download shows the window modeless, so the rest of the program stays usable while the
    // progress is updated.
    setModal(false);
    show();
    raise();
}

void Tfrm_read::showDownloadPercent(int percent)
{
    // Each percentage replaces the previous progress line instead of adding one.
    replaceLastDownloadLine(QStringLiteral("Загрузка файла: ") + QString::number(percent) + QLatin1Char('%'));
}

void Tfrm_read::endMailDownload()
{
    hide();
    // Clearing m_stop means a later "Отмена" does nothing to a download that has ended.
    m_stop = nullptr;
}

void Tfrm_read::replaceLastDownloadLine(const QString& line)
{
    // An empty memo takes the line as its only text.
    if (mem_DLMail->document()->isEmpty()) {
        mem_DLMail->setPlainText(line);
        return;
    }
    QTextCursor cursor(mem_DLMail->document()->lastBlock());
    // The selection covers the whole last line, so insertText replaces it: "Загрузка файла: 40%"
    // becomes "Загрузка файла: 41%".
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
}

void Tfrm_read::bt_DLMailCancelClick()
{
    if (m_stop)
        m_stop();
}
