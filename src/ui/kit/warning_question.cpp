/*
 * Builds a warning box over the active window, with plain text and Russian yes and no captions,
 * and runs it through the modal seam.
 */
#include "ui/kit/warning_question.h"

#include "ui/kit/modal_seam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

bool AskWarningYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Предупреждение"), text, QMessageBox::Yes | QMessageBox::No,
        QApplication::activeWindow());
    box.setObjectName(QStringLiteral("msg_WarningYesNo"));
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    // No is both the default and the escape button, so Enter or Escape alone never answers yes.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return ModalSeam::run(box) == QMessageBox::Yes;
}
