#pragma once

#include "ui/kit/tfrm_editbox.h"

// The address dialog of the mailbox access window: caption "Введите адрес", label
// "Адрес эл. почты:", OK and "Отмена"; the address is the trimmed text of `me_01`.
class Tfrm_Email : public Tfrm_editbox {
    Q_OBJECT
public:
    explicit Tfrm_Email(QWidget* parent = nullptr);
    // Shows the dialog modally with `address` filled in; true on OK.
    bool ask(const QString& address);
};
