#include "link/ui/tfrm_read.h"

#include "model/cp1251.h"
#include "shell/link_connection.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

Tfrm_read* frm_read = nullptr;

Tfrm_read::Tfrm_read(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_read"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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

    connect(bt_DLMailCancel, &QPushButton::clicked, this, &Tfrm_read::bt_DLMailCancelClick);
}

void Tfrm_read::showPanelOfMode()
{
    pn_DLMail->hide();
    if (OperationMode == MailDownload) {
        pn_DLMail->show();
        setWindowTitle(QStringLiteral("Ход загрузки"));
    }
}

void Tfrm_read::showEvent(QShowEvent* event)
{
    showPanelOfMode();
    QDialog::showEvent(event);
}

void Tfrm_read::showError(const QByteArray& text)
{
    ShellLinkUi().showError(text);
}

void Tfrm_read::showInfo(const QByteArray& text)
{
    ShellLinkUi().showInfo(text);
}

StepResult Tfrm_read::errorDialogue(const QByteArray& text, bool skipEnabled)
{
    return ShellLinkUi().errorDialogue(text, skipEnabled);
}

void Tfrm_read::setStatusText(const QByteArray& text)
{
    m_statusText = Cp1251::toUnicode(text);
}

void Tfrm_read::beginMailDownload()
{
    OperationMode = MailDownload;
    showPanelOfMode();
    setModal(false);
    show();
    raise();
}

void Tfrm_read::setMailProgressLine(const QByteArray& line)
{
    const QString text = Cp1251::toUnicode(line);
    if (mem_DLMail->document()->isEmpty()) {
        mem_DLMail->setPlainText(text);
        return;
    }
    QTextCursor cursor(mem_DLMail->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

void Tfrm_read::endMailDownload()
{
    hide();
}

void Tfrm_read::bt_DLMailCancelClick()
{
    if (m_stop)
        m_stop();
}
