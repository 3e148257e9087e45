#pragma once

#include "link/boot_loader_dialogue.h"

#include <QWidget>
#include <memory>

class DeviceLink;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The panel of the operations window for the firmware update and the full reset: the
// instruction line, the progress bar, "Далее" and "Отмена". Shown, it waits 500 ms (so the
// window is on the screen) and then runs the dialogue inside the timer's handler; when the
// dialogue has said its last message, the port is closed and finished() asks the window to
// close. While a dialogue runs, closing the window counts as "Отмена" (when that is offered);
// before it starts, when neither button is offered yet, the window stays.
class BootLoaderPanel final : public QWidget, public BootLoaderUi {
    Q_OBJECT
public:
    enum class Operation { FirmwareUpdate, FullReset };

    explicit BootLoaderPanel(QWidget* parent = nullptr);
    ~BootLoaderPanel() override;

    // The link the dialogues run on. Not owned.
    void setLink(DeviceLink* link) { m_link = link; }
    // What the next start runs; the firmware image for an update.
    void prepare(Operation operation, const QString& firmwarePath);
    // The window shows the panel: the first instruction, both buttons disabled, the timer.
    void start();
    bool running() const { return m_dialogue != nullptr; }
    // Escape or the window's close button: "Отмена" while the dialogue runs and offers it,
    // nothing while it runs without it or is about to start. True when the window may close
    // at once (nothing runs or is due).
    bool closeByWindow();
    // Limits divided by this (tests speed up the emulator's clock as much).
    int timeScale = 1;

    QLabel* st_ULProgram;
    QProgressBar* pb_ULProgram;
    QPushButton* bt_ULProgramNext;
    QPushButton* bt_ULProgramCancel;
    QTimer* tmr_ULProgram;

    // BootLoaderUi.
    void setInstruction(const QByteArray& text) override;
    void setProgressVisible(bool visible) override;
    void setProgress(int percent) override;
    void setNextEnabled(bool enabled) override;
    void setCancelEnabled(bool enabled) override;
    void showInfo(const QByteArray& text) override;
    void showError(const QByteArray& text) override;

    BootLoaderDialogue::Outcome lastOutcome() const { return m_outcome; }

Q_SIGNALS:
    void finished();

private:
    void tmr_ULProgramTimer();
    void bt_ULProgramNextClick();
    void bt_ULProgramCancelClick();

    DeviceLink* m_link = nullptr;
    Operation m_operation = Operation::FirmwareUpdate;
    QString m_firmwarePath;
    BootLoaderDialogue* m_dialogue = nullptr;
    BootLoaderDialogue::Outcome m_outcome = BootLoaderDialogue::Outcome::Cancelled;
};
