/*
 * A window without modality that a sender drives through the SendingUi calls: show stores the
 * cancel function and resets the bar and text, setProgress moves the bar, and close drops the
 * function and hides the window. The "Отмена" button and the window's close box both lead to
 * cancel, which runs the stored function, or else the abort set through setAbort.
 */
#include "ui/mail/sending_email_window.h"

#include "model/cp1251.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<Tfrm_SendingEmail> frm_SendingEmail;

Tfrm_SendingEmail::Tfrm_SendingEmail(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("frm_SendingEmail"));
    setWindowTitle(QString::fromUtf8("Отправка сообщения"));
    auto* layout = new QVBoxLayout(this);
    lbl_Text = new QLabel(this);
    lbl_Text->setTextFormat(Qt::PlainText);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    btn_Cancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    layout->addWidget(lbl_Text);
    layout->addWidget(ProgressBar1);
    layout->addWidget(btn_Cancel, 0, Qt::AlignHCenter);
    connect(btn_Cancel, &QPushButton::clicked, this, &Tfrm_SendingEmail::cancel);
    resize(360, 110);
}

void Tfrm_SendingEmail::show(const QByteArray& text, std::function<void()> cancel)
{
    m_cancel = std::move(cancel);
    ProgressBar1->setValue(0);
    // The text arrives as cp1251 bytes and is converted for display.
    lbl_Text->setText(Cp1251::toUnicode(text));
    // Re-enabled because cancel() disabled it during the previous send.
    btn_Cancel->setEnabled(true);
    QWidget::show();
    raise();
}

void Tfrm_SendingEmail::setProgress(int percent)
{
    // Out-of-range values are clamped: 130 shows as 100 and -5 as 0.
    ProgressBar1->setValue(qBound(0, percent, 100));
}

void Tfrm_SendingEmail::close()
{
    m_cancel = {};
    QWidget::hide();
}

void Tfrm_SendingEmail::cancel()
{
    // Disabled at once so a second click cannot cancel twice; show enables it again.
    btn_Cancel->setEnabled(false);
    if (m_cancel)
        m_cancel();
    else if (m_abort)
        m_abort();
}

void Tfrm_SendingEmail::closeEvent(QCloseEvent* event)
{
    // Closing the window while a message goes out is the same as "Отмена".
    if (isVisible() && (m_cancel || m_abort))
        cancel();
    event->accept();
}
