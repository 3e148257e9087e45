/*
 * Builds the operations window with its mail-download panel and shows that panel in mode 5.
 * showPanelOfMode runs on every show and again when beginMailDownload sets the mode; it hides the
 * mail panel, then shows it only when the maintenance panel does not take the window and the mode
 * is MailDownload. The stop callback given to beginMailDownload is what "Отмена" calls until
 * endMailDownload hides the window and clears it.
 */
#include "link/ui/tfrm_read.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

Tfrm_read::Tfrm_read(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_read"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With a fixed-size constraint the dialog resizes to whichever panel is visible as panels are
    // hidden and shown.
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
    // Kept hidden until a mail download is shown.
    pn_DLMail->hide();
    createMaintenancePanels(layout);

    connect(bt_DLMailCancel, &QPushButton::clicked, this, &Tfrm_read::bt_DLMailCancelClick);
}

void Tfrm_read::showPanelOfMode()
{
    pn_DLMail->hide();
    // A maintenance panel, when it takes the window, wins over mode 5 and the mail panel stays
    // hidden.
    if (showMaintenancePanel())
        return;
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

void Tfrm_read::beginMailDownload(std::function<void()> stop)
{
    m_stop = std::move(stop);
    OperationMode = MailDownload;
    showPanelOfMode();
    // Not modal, so the rest of the program stays usable while the download runs.
    setModal(false);
    show();
    raise();
}

void Tfrm_read::showDownloadPercent(int percent)
{
    replaceLastDownloadLine(QStringLiteral("Загрузка файла: ") + QString::number(percent) + QLatin1Char('%'));
}

void Tfrm_read::endMailDownload()
{
    hide();
    m_stop = nullptr;
}

void Tfrm_read::replaceLastDownloadLine(const QString& line)
{
    if (mem_DLMail->document()->isEmpty()) {
        mem_DLMail->setPlainText(line);
        return;
    }
    QTextCursor cursor(mem_DLMail->document()->lastBlock());
    // Selects from the start of the last line to its end and overwrites it, so "Загрузка файла:
    // 40%" is replaced by "Загрузка файла: 41%" instead of gaining a line below.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
}

void Tfrm_read::bt_DLMailCancelClick()
{
    // The callback is empty after endMailDownload, so a click then does nothing.
    if (m_stop)
        m_stop();
}
