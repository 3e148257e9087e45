#include "link/device_link.h"
#include "mail/ui/auto_mode_settings_dialog.h"
#include "mail/ui/sending_email_window.h"
#include "mail/ui/smtp_settings_dialog.h"
#include "model/pending_events.h"
#include "shell/application.h"
#include "shell/dialog_notifier.h"
#include "shell/link_connection.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/small_dialogs.h"

int main(int argc, char** argv)
{
    LirexApplication app(argc, argv);
    LirexApplication::setApplicationName(QStringLiteral("Lirex"));
    LirexApplication::setOrganizationName(QStringLiteral("Brask"));
    LirexApplication::setQuitOnLastWindowClosed(true);

    DialogNotifier notifier;
    Notifier::install(&notifier);
    PendingEvents::setHook([] { QCoreApplication::processEvents(); });

    // Every window is created once, in this order, and kept for the whole run.
    Tfrm_main::Options options;
    options.arguments = LirexApplication::arguments().mid(1);
    Tfrm_main main(options);
    frm_new = new Tfrm_new(&main);
    frm_ComPort = new Tfrm_ComPort(&main);
    frm_msg_err_ari = new Tfrm_msg_err_ari(&main);
    frm_msg_warn_query_all = new Tfrm_msg_warn_query_all(&main);
    frm_msg_warn_query = new Tfrm_msg_warn_query(&main);
    frm_about = new Tfrm_about(&main);
    frm_SMTPSettings = new Tfrm_SMTPSettings(&main);
    frm_SendingEmail = new Tfrm_SendingEmail(&main);
    frm_auto_mode_settings = new Tfrm_auto_mode_settings(&main);

    // The one device link.
    ShellLinkUi linkUi;
    DeviceLink link;
    link.setUi(&linkUi);
    link.setTempFolder(main.tempFolder());
    LinkConnection connection(link, main.settings());
    main.setConnection(&connection);

    main.show();
    const int status = app.exec();
    main.setConnection(nullptr);
    PendingEvents::setHook({});
    Notifier::install(nullptr);
    return status;
}
