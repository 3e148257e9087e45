/*
 * Shows the one-line entry dialog filled with the refused password. On accept, the trimmed text is
 * stored back as 1251 bytes. Otherwise the password is left unchanged and false is returned.
 */
#include "ui/link/settings_connection_ui.h"

#include "ui/kit/tfrm_editbox.h"
#include "model/cp1251.h"
#include "ui/kit/modal_seam.h"

bool DialogSettingsConnectionUi::askPassword(QByteArray& password)
{
    Tfrm_editbox box(m_parent);
    box.prepare(QStringLiteral("Неверный пароль"), QStringLiteral("Введите пароль:"), Cp1251::toUnicode(password));
    if (ModalSeam::run(box) != QDialog::Accepted)
        return false;
    password = Cp1251::fromUnicode(box.text().trimmed());
    return true;
}
