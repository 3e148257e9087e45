/*
 * Sets the editor's object name and starts it hidden.
 */
#include "ui/editors/ted_empty.h"

Ted_empty::Ted_empty(QWidget* parent)
    : TLX_EDITOR(parent)
{
    setObjectName(QStringLiteral("ed_empty"));
    hide();
}
