/*
 * Sets up the address prompt on the shared edit-box dialog and shows it modally with the given
 * address already filled in.
 */
#include "ui/mail/tfrm_email.h"

#include "ui/kit/modal_seam.h"

#include <QLineEdit>

Tfrm_Email::Tfrm_Email(QWidget* parent)
    : Tfrm_editbox(parent)
{
    setObjectName(QStringLiteral("frm_Email"));
    prepare(QStringLiteral("Введите адрес"), QStringLiteral("Адрес эл. почты:"), QString());
}

bool Tfrm_Email::ask(const QString& address)
{
    me_01->setText(address);
    return ModalSeam::run(*this) == QDialog::Accepted;
}
