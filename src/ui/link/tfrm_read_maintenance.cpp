/*
 * Builds the panels of the operations window's maintenance modes and starts each mode. The
 * boot-loader panel serves both firmware update and full reset, and the diagnostics panel serves
 * mode 3. Each Open method first gathers what its mode needs: a checked firmware file, a
 * confirmation, or the port count. It then sets OperationMode, prepares the panel and runs the
 * window modally with exec. showMaintenancePanel picks the visible panel by that mode, and
 * maintenanceMayClose passes Escape or the close button to it. setMaintenanceLink and the other
 * methods use both panel pointers, so createMaintenancePanels must run first.
 */
#include "ui/link/boot_loader_panel.h"
#include "ui/link/diagnostics_panel.h"
#include "ui/link/tfrm_read.h"

#include "link/boot_loader_dialogue.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/kit/modal_seam.h"
#include "ui/kit/warning_question.h"

#include <QVBoxLayout>

// The maintenance modes of the operations window: firmware update (2), diagnostics (3) and full
// reset (4), each on a panel of its own.

void Tfrm_read::createMaintenancePanels(QVBoxLayout* layout)
{
    pn_ULProgram = new BootLoaderPanel(this);
    layout->addWidget(pn_ULProgram);
    pn_ULProgram->hide();
    // The boot-loader panel ends the window as accepted, while the diagnostics panel below ends it
    // as rejected.
    connect(pn_ULProgram, &BootLoaderPanel::finished, this, &QDialog::accept);

    pn_Log = new DiagnosticsPanel(this);
    layout->addWidget(pn_Log);
    pn_Log->hide();
    connect(pn_Log, &DiagnosticsPanel::closeRequested, this, [this] { done(QDialog::Rejected); });
}

bool Tfrm_read::maintenanceMayClose()
{
    // Any mode other than Diagnostics asks the boot-loader panel.
    if (OperationMode == Diagnostics)
        return pn_Log->closeByWindow();
    return pn_ULProgram->closeByWindow();
}

void Tfrm_read::setMaintenanceLink(DeviceLink* link)
{
    pn_ULProgram->setLink(link);
    pn_Log->setLink(link);
}

bool Tfrm_read::showMaintenancePanel()
{
    // Both panels are hidden first so that a mode change never leaves the previous panel on
    // screen; for modes outside 2, 3 and 4 both stay hidden and false is answered.
    pn_ULProgram->hide();
    pn_Log->hide();
    switch (OperationMode) {
    case FirmwareUpdate:
    case FullReset:
        pn_ULProgram->show();
        setWindowTitle(OperationMode == FirmwareUpdate ? QStringLiteral("Обновление прошивки")
                                                       : QStringLiteral("Полный сброс настроек"));
        // The boot-loader work begins as soon as its panel is shown; the diagnostics panel is only
        // shown and waits for its own buttons.
        pn_ULProgram->start();
        return true;
    case Diagnostics:
        pn_Log->show();
        setWindowTitle(QStringLiteral("Диагностика"));
        return true;
    default:
        return false;
    }
}

void Tfrm_read::OpenFirmwareUpdate()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = QStringLiteral("Открыть файл прошивки");
    // The model's filter is converted from CP1251 to Unicode before the file dialog turns it into
    // a Qt filter.
    request.filter = FileDialogSeam::qtFilter(Cp1251::toUnicode(currentModel().FirmwareFilter()));
    const QString path = FileDialogSeam::choose(this, request);
    if (path.isEmpty())
        return;
    // A wrong file is refused before the user is asked to switch the device off.
    const QByteArray problem = BootLoaderDialogue::CheckFirmwareFile(path);
    if (!problem.isEmpty()) {
        ShowErrorBox(CP("Ошибка"), problem);
        return;
    }
    FirmwarePath = path;
    OperationMode = FirmwareUpdate;
    pn_ULProgram->prepare(BootLoaderPanel::Operation::FirmwareUpdate, path);
    setModal(true);
    // exec blocks until a panel ends the window or the user closes it; its result is not used
    // here.
    exec();
}

void Tfrm_read::OpenFullReset()
{
    if (!AskWarningYesNo(QStringLiteral("Все настройки устройства будут сброшены. Продолжить?")))
        return;
    OperationMode = FullReset;
    pn_ULProgram->prepare(BootLoaderPanel::Operation::FullReset, QString());
    setModal(true);
    exec();
}

void Tfrm_read::OpenDiagnostics()
{
    OperationMode = Diagnostics;
    pn_Log->prepare(currentModel().PortCount());
    setModal(true);
    exec();
}
