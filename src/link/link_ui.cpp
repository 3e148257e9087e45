/*
 * Errors and information both reach the current Notifier as plain messages.
 */
#include "link/link_ui.h"

#include "model/notifier.h"

void SilentLinkUi::showError(const QByteArray& text)
{
    Notifier::current().showMessage(text);
}

void SilentLinkUi::showInfo(const QByteArray& text)
{
    Notifier::current().showMessage(text);
}
