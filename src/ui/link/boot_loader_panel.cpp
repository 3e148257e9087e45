/*
 * Hosts a BootLoaderDialogue and acts as its BootLoaderUi. start shows the first instruction and
 * arms a single-shot 500 ms timer. The timer's handler claims the device, runs either the firmware
 * upload or the full reset, stores the outcome and emits finished. While the dialogue runs,
 * m_dialogue points at it, so the buttons and window closing can reach it. The link and the
 * operation chosen by prepare are read only when the timer fires.
 */
#include "ui/link/boot_loader_panel.h"

#include "link/device_claim.h"
#include "link/device_link.h"
#include "model/cp1251.h"
#include "ui/kit/dialog_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

BootLoaderPanel::BootLoaderPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pn_ULProgram"));
    auto* layout = new QVBoxLayout(this);
    st_ULProgram = new QLabel(this);
    st_ULProgram->setObjectName(QStringLiteral("st_ULProgram"));
    st_ULProgram->setWordWrap(true);
    st_ULProgram->setFixedSize(380, 60);
    st_ULProgram->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(st_ULProgram);
    pb_ULProgram = new QProgressBar(this);
    pb_ULProgram->setObjectName(QStringLiteral("pb_ULProgram"));
    pb_ULProgram->setRange(0, 100);
    pb_ULProgram->setFixedWidth(380);
    layout->addWidget(pb_ULProgram);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bt_ULProgramNext = new QPushButton(QStringLiteral("Далее"), this);
    bt_ULProgramNext->setObjectName(QStringLiteral("bt_ULProgramNext"));
    bt_ULProgramCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bt_ULProgramCancel->setObjectName(QStringLiteral("bt_ULProgramCancel"));
    buttons->addWidget(bt_ULProgramNext);
    buttons->addWidget(bt_ULProgramCancel);
    layout->addLayout(buttons);
    // The buttons only raise flags; neither may close the window by default.
    bt_ULProgramNext->setAutoDefault(false);
    bt_ULProgramCancel->setAutoDefault(false);

    tmr_ULProgram = new QTimer(this);
    tmr_ULProgram->setObjectName(QStringLiteral("tmr_ULProgram"));
    tmr_ULProgram->setSingleShot(true);
    connect(tmr_ULProgram, &QTimer::timeout, this, &BootLoaderPanel::tmr_ULProgramTimer);
    connect(bt_ULProgramNext, &QPushButton::clicked, this, &BootLoaderPanel::bt_ULProgramNextClick);
    connect(bt_ULProgramCancel, &QPushButton::clicked, this, &BootLoaderPanel::bt_ULProgramCancelClick);
}

BootLoaderPanel::~BootLoaderPanel() = default;

void BootLoaderPanel::prepare(Operation operation, const QString& firmwarePath)
{
    m_operation = operation;
    m_firmwarePath = firmwarePath;
}

void BootLoaderPanel::start()
{
    pb_ULProgram->hide();
    st_ULProgram->setText(QStringLiteral("Убедитесь, что устройство подключено к компьютеру и включено в сеть."));
    bt_ULProgramNext->setEnabled(false);
    bt_ULProgramCancel->setEnabled(false);
    tmr_ULProgram->start(500);
}

void BootLoaderPanel::tmr_ULProgramTimer()
{
    tmr_ULProgram->stop();
    // A timer that fires while a dialogue is still running, for example after start was called
    // again, does nothing.
    if (m_dialogue)
        return;
    if (!m_link) {
        // No line to run on: the window must not wait for a dialogue that never comes.
        emit finished();
        return;
    }
    // The device stays this dialogue's own from the first step to the last; a device that
    // another program (a check) uses is not switched off under it.
    DeviceClaim claim(m_link->PortPath());
    // A wait of 0 means a busy device fails at once; its message is shown and the window is told
    // to close.
    if (!claim.take(0)) {
        showError(claim.busyMessage());
        emit finished();
        return;
    }
    bt_ULProgramNext->setEnabled(true);
    bt_ULProgramCancel->setEnabled(true);
    // The dialogue lives in this stack frame, so m_dialogue must be cleared before the frame ends,
    // or a later click would reach a destroyed object.
    BootLoaderDialogue dialogue(*m_link, *this);
    dialogue.timeScale = timeScale;
    m_dialogue = &dialogue;
    m_outcome = m_operation == Operation::FirmwareUpdate ? dialogue.UploadFirmware(m_firmwarePath)
                                                         : dialogue.FullReset();
    m_dialogue = nullptr;
    // The port is closed whatever the outcome, before the buttons are disabled and finished is
    // emitted.
    m_link->ClosePort();
    bt_ULProgramNext->setEnabled(false);
    bt_ULProgramCancel->setEnabled(false);
    emit finished();
}

void BootLoaderPanel::bt_ULProgramNextClick()
{
    if (m_dialogue)
        m_dialogue->next();
}

void BootLoaderPanel::bt_ULProgramCancelClick()
{
    // A cancel only reaches the dialogue while the dialogue itself has enabled the button, so
    // closing the window cannot cancel a step that offers no cancel.
    if (m_dialogue && bt_ULProgramCancel->isEnabled())
        m_dialogue->cancel();
}

// False while a dialogue runs (after passing on a cancel) and while the timer is still pending;
// true only when neither holds.
bool BootLoaderPanel::closeByWindow()
{
    if (m_dialogue) {
        bt_ULProgramCancelClick();
        return false;
    }
    return !tmr_ULProgram->isActive();
}

// The dialogue's texts are 1251 bytes, converted here for the label.
void BootLoaderPanel::setInstruction(const QByteArray& text)
{
    st_ULProgram->setText(Cp1251::toUnicode(text));
}

void BootLoaderPanel::setProgressVisible(bool visible)
{
    pb_ULProgram->setVisible(visible);
}

// The percent is passed on as is; QProgressBar ignores values outside its 0..100 range.
void BootLoaderPanel::setProgress(int percent)
{
    pb_ULProgram->setValue(percent);
}

void BootLoaderPanel::setNextEnabled(bool enabled)
{
    bt_ULProgramNext->setEnabled(enabled);
}

void BootLoaderPanel::setCancelEnabled(bool enabled)
{
    bt_ULProgramCancel->setEnabled(enabled);
}

void BootLoaderPanel::showInfo(const QByteArray& text)
{
    ShowInfoBox(CP("Информация"), text);
}

void BootLoaderPanel::showError(const QByteArray& text)
{
    ShowErrorBox(CP("Ошибка"), text);
}
