#pragma once

#include "mail/sending_ui.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The sending window "Отправка сообщения": the line of text, a progress bar from 0 to 100 and
// "Отмена", which aborts the running transfer. Shown, not modal, while a message is sent.
class Tfrm_SendingEmail : public QWidget, public SendingUi {
    Q_OBJECT
public:
    explicit Tfrm_SendingEmail(QWidget* parent = nullptr);

    void show(const QByteArray& text, std::function<void()> cancel) override;
    void setProgress(int percent) override;
    void close() override;

    // A second way to abort, for senders that give no cancel function of their own.
    void setAbort(std::function<void()> abort) { m_abort = std::move(abort); }

    QLabel* lbl_Text;
    QProgressBar* ProgressBar1;
    QPushButton* btn_Cancel;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cancel();

    std::function<void()> m_cancel;
    std::function<void()> m_abort;
};

extern QPointer<Tfrm_SendingEmail> frm_SendingEmail;
