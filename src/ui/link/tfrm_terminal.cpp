/*
 * Runs the service terminal window on the device's port. Run claims and opens the port, then loops
 * until the window closes, writing each received chunk to the view. Typed text is sent to the link
 * and echoed. The button and the close request only set flags and call the link's stop, which ends
 * the current wait so that the loop itself runs receiveFile or leaves. While a YMODEM reception
 * runs, m_receiving blocks typing and further requests.
 */
#include "ui/link/tfrm_terminal.h"

#include "link/device_claim.h"
#include "link/device_link.h"
#include "link/link_result_text.h"
#include "ui/link/terminal_view.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "ui/kit/dialog_notifier.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// A QPointer, so it becomes null by itself once the window is destroyed.
QPointer<Tfrm_terminal> frm_terminal;

Tfrm_terminal::Tfrm_terminal(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_terminal"));
    setWindowTitle(QStringLiteral("Терминал"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    VaTerminal1 = new TerminalView(this);
    VaTerminal1->setMinimumSize(640, 400);
    layout->addWidget(VaTerminal1, 1);
    auto* row = new QHBoxLayout;
    lbl_Status = new QLabel(this);
    lbl_Status->setObjectName(QStringLiteral("lbl_Status"));
    row->addWidget(lbl_Status, 1);
    BitBtn1 = new QPushButton(QStringLiteral("Принять файл (YMODEM)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    row->addWidget(BitBtn1);
    bt_Close = new QPushButton(QStringLiteral("Закрыть"), this);
    bt_Close->setObjectName(QStringLiteral("bt_Close"));
    bt_Close->setAutoDefault(false);
    row->addWidget(bt_Close);
    layout->addLayout(row);

    VaTerminal1->typed = [this](const QString& text) { typed(text); };
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_terminal::BitBtn1Click);
    connect(bt_Close, &QPushButton::clicked, this, &QWidget::close);
    // The default asks for a folder with the standard dialog; an empty answer means the user
    // cancelled.
    chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Папка для принятого файла"));
    };
}

bool Tfrm_terminal::Run()
{
    // A second Run while the loop is running answers false without any box.
    if (!m_link || m_running)
        return false;
    const QString path = m_link->PortPath();
    // The device stays the terminal's own while the window is open: no check comes in between.
    DeviceClaim claim(path);
    // The claim lives as long as Run does, which spans the whole time the window is open; a busy
    // device is reported with the claim's own message.
    if (!claim.take(0)) {
        ShowErrorBox(CP("Ошибка"), claim.busyMessage());
        return false;
    }
    // An empty port path is reported just like a port that fails to open, with the wording picked
    // by the model's connection kind.
    if (path.isEmpty() || !m_link->OpenPortAt(path)) {
        ShowErrorBox(CP("Ошибка"), IsUsbModel() ? CP("Не удалось открыть USB порт.") : CP("Не удалось открыть COM порт."));
        return false;
    }
    m_running = true;
    // The flags are reset so that a close or a request left from an earlier session does not end
    // or disturb this loop at once.
    m_closing = false;
    m_receiveRequested = false;
    lbl_Status->setText(path);
    BitBtn1->setEnabled(true);
    setModal(true);
    show();
    raise();
    activateWindow();
    VaTerminal1->setFocus();

    bool lost = false;
    while (!m_closing) {
        if (m_receiveRequested) {
            m_receiveRequested = false;
            receiveFile();
            continue;
        }
        // After the line is lost, reading stops; only a close or a button request can wake this
        // wait.
        if (lost) {
            // Nothing more can come; wait for the window to close (or a button).
            m_link->WaitFor([this] { return m_closing || m_receiveRequested; }, 0);
            continue;
        }
        QByteArray chunk;
        const LinkResult r = m_link->ReceiveSome(chunk);
        // Any result other than kOk and kNoAnswer is ignored, and the loop checks its flags again.
        if (r == Link::kOk) {
            VaTerminal1->writeReceived(Cp1251::toUnicode(chunk));
        } else if (r == Link::kNoAnswer) {
            lost = true;
            BitBtn1->setEnabled(false);
            VaTerminal1->writeEcho(QStringLiteral("\r\n[Связь с устройством потеряна]\r\n"));
        }
    }
    // The port is closed only here, after the loop, so a close request never closes it while a
    // read or a reception is still running.
    m_link->ClosePort();
    m_running = false;
    hide();
    return true;
}

void Tfrm_terminal::typed(const QString& text)
{
    if (!m_running || m_receiving || !m_link)
        return;
    m_link->WriteText(Cp1251::fromUnicode(text));
    // A lone carriage return is echoed as CR LF so that Enter starts a new line in the view; the
    // device still receives only CR.
    VaTerminal1->writeEcho(text == QLatin1String("\r") ? QStringLiteral("\r\n") : text);
}

void Tfrm_terminal::BitBtn1Click()
{
    if (!m_running || m_receiving || !m_link)
        return;
    const QString folder = chooseFolder ? chooseFolder() : QString();
    if (folder.isEmpty())
        return;
    m_folder = folder;
    // The folder and the flag are set before stop, so the loop finds both when its wait ends.
    m_receiveRequested = true;
    // The wait for the device's bytes ends; the loop runs the reception.
    m_link->stop();
}

void Tfrm_terminal::receiveFile()
{
    m_receiving = true;
    BitBtn1->setEnabled(false);
    VaTerminal1->writeEcho(QStringLiteral("\r\n[YMODEM: прием файла в ") + m_folder + QStringLiteral("]\r\n"));
    QString name;
    QString safeName;
    const LinkResult r = m_link->ReceiveFile(m_folder, name, &safeName);
    // A saved name that differs from the received one means the file was stored under another
    // name; the branches then cover a plain success, a transfer with no file, and an error.
    if (r == Link::kOk && !name.isEmpty() && name != safeName)
        VaTerminal1->writeEcho(QStringLiteral("[YMODEM: принят файл ") + name + QStringLiteral(": файл ") + safeName
            + QStringLiteral(" уже есть в папке]\r\n"));
    else if (r == Link::kOk && !name.isEmpty())
        VaTerminal1->writeEcho(QStringLiteral("[YMODEM: принят файл ") + name + QStringLiteral("]\r\n"));
    else if (r == Link::kOk)
        VaTerminal1->writeEcho(QStringLiteral("[YMODEM: файлов нет]\r\n"));
    else if (!m_closing)
        VaTerminal1->writeEcho(QStringLiteral("[YMODEM: ошибка ") + QString::number(r) + QStringLiteral(": ")
            + Cp1251::toUnicode(linkResultText(r)) + QStringLiteral("]\r\n"));
    m_receiving = false;
    BitBtn1->setEnabled(true);
}

void Tfrm_terminal::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // The loop closes the port and hides the window.
        event->ignore();
        m_closing = true;
        m_link->stop();
        return;
    }
    QDialog::closeEvent(event);
}

void Tfrm_terminal::reject()
{
    // Escape stays with the terminal; the window closes by its buttons.
    if (!m_running)
        QDialog::reject();
}
