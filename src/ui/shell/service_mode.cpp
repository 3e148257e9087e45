#include "ui/shell/main_window.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

// Service mode: the window shows the settings-base editor's file menu, the device items of
// "Связь", the tools menu, the read and write buttons and the device information group, all
// of which the default window builds and never shows. The device commands that are not there
// yet stay visible but disabled.

void Tfrm_main::ShowServiceItems()
{
    mn_FileOld->menuAction()->setVisible(true);
    // "Связь": the read, write and clock items with their separators.
    for (QAction* item : mn_Link->actions())
        item->setVisible(true);
    mn_Tools->menuAction()->setVisible(true);
    for (QAction* item : ToolBar1->actions())
        item->setVisible(true);

    // The device information group below the tree, at its natural height.
    auto* layout = new QGridLayout(GroupBox1);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setVerticalSpacing(2);
    layout->addWidget(lbl_Type, 0, 0);
    layout->addWidget(lbl_vType, 0, 1);
    layout->addWidget(lbl_SoftVer, 1, 0);
    layout->addWidget(lbl_vSoftVer, 1, 1);
    layout->addWidget(lbl_FreeSpace, 2, 0);
    layout->addWidget(lbl_vFreeSpace, 2, 1);
    layout->addWidget(lbl_nDisc, 3, 0, 1, 2);
    for (QLabel* label :
        { lbl_Type, lbl_SoftVer, lbl_FreeSpace, lbl_vType, lbl_vSoftVer, lbl_vFreeSpace, lbl_nDisc })
        label->setWordWrap(true);
    // As high as the labels shown need (three lines while connected, one otherwise).
    GroupBox1->setMinimumHeight(0);
    GroupBox1->setMaximumHeight(QWIDGETSIZE_MAX);
    GroupBox1->setVisible(true);

    m_unavailableCommands = { mn_Read, mn_Write, mn_Clock, mn_Diagnostics, mn_FullReset, mn_Firmware };
}

void Tfrm_main::setCommandAvailable(QAction* command, bool available)
{
    m_unavailableCommands.removeAll(command);
    if (!available)
        m_unavailableCommands.append(command);
    // The next mode applied enables it as the mode says; a running operation applies one.
    if (m_mode != WindowMode::Busy)
        ApplyWindowMode(m_mode, m_connected);
}

void Tfrm_main::DisableUnavailableCommands()
{
    if (!m_options.serviceMode)
        return;
    for (QAction* command : std::as_const(m_unavailableCommands))
        command->setEnabled(false);
}
