#include "app/command_line.h"
#include "ui/editors/settings_editors.h"
#include "ui/kit/tfrm_editbox.h"
#include "ui/mail/auto_mode_settings_dialog.h"
#include "ui/mail/sending_email_window.h"
#include "ui/mail/smtp_settings_dialog.h"
#include "model/pending_events.h"
#include "ui/shell/application.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/shell/editor_panel.h"
#include "ui/shell/main_window.h"
#include "ui/kit/message_boxes.h"
#include "ui/mail/ted_mailaccess.h"
#include "ui/link/tfrm_read.h"
#include "ui/shell/program_services.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/small_dialogs.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Help and version need no display: they are answered before the window system is reached.
    if (const int status = answerBeforeApplication(argc, argv); status >= 0)
        return status;

    LirexApplication app(argc, argv);
    LirexApplication::setApplicationName(QStringLiteral("Lirex"));
    LirexApplication::setOrganizationName(QStringLiteral("Brask"));
    LirexApplication::setApplicationVersion(programVersion());
    LirexApplication::setDesktopFileName(QStringLiteral("ru.brask.Lirex"));
    const CommandLine line = parseCommandLine(LirexApplication::arguments());
    if (const int status = answerCommandLine(line); status >= 0)
        return status;

    // One program per user: a second one brings the first to the front and ends.
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Claim::Handed) {
        std::fprintf(stderr, "lirex: программа уже запущена, её окно выведено на передний план\n");
        return 0;
    }
    LirexApplication::setQuitOnLastWindowClosed(true);

    DialogNotifier notifier;
    Notifier::install(&notifier);
    PendingEvents::setHook([] { QCoreApplication::processEvents(); });

    // Every window is created once, in this order, and kept for the whole run.
    Tfrm_main::Options options;
    options.arguments = line.arguments;
    options.serviceMode = line.serviceMode;
    Tfrm_main main(options);
    CreateSettingsEditors(main.pnl_editor);
    frm_read = new Tfrm_read(&main);
    new Tfrm_editbox(&main);
    frm_new = new Tfrm_new(&main);
    frm_ComPort = new Tfrm_ComPort(&main);
    frm_msg_err_ari = new Tfrm_msg_err_ari(&main);
    frm_msg_warn_query_all = new Tfrm_msg_warn_query_all(&main);
    frm_msg_warn_query = new Tfrm_msg_warn_query(&main);
    frm_about = new Tfrm_about(&main);
    // The mailbox access window brings its folder, e-mail and mailbox-settings dialogs.
    ed_mailaccess_window = new Ted_mailaccess(main.pnl_editor);
    ed_mailaccess_window->hide();
    frm_SMTPSettings = new Tfrm_SMTPSettings(&main);
    frm_SendingEmail = new Tfrm_SendingEmail(&main);
    frm_auto_mode_settings = new Tfrm_auto_mode_settings(&main);

    // The device link, the mailbox operations and the e-mail sender behind the windows.
    ProgramServices services(main);

    QObject::connect(&instance, &SingleInstance::activationRequested, &main,
        [&main] { SingleInstance::bringToFront(&main); });
    main.show();
    const int status = app.exec();
    PendingEvents::setHook({});
    Notifier::install(nullptr);
    return status;
}
