/*
 * Event delivery catches an LX_ERROR or standard exception escaping a handler and shows its
 * message in an error box instead.
 */
#include "ui/shell/application.h"

#include "model/cp1251.h"
#include "model/lx_error.h"
#include "ui/kit/dialog_notifier.h"

#include <exception>

LirexApplication::LirexApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool LirexApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const LX_ERROR& error) {
        ShowErrorBox(CP("Ошибка"), error.message());
    } catch (const std::exception& error) {
        ShowErrorBox(CP("Ошибка"), Cp1251::fromUnicode(QString::fromLocal8Bit(error.what())));
    }
    // An event whose handler threw counts as not handled.
    return false;
}
