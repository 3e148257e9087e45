#pragma once

#include "ui/editors/tlx_editor.h"

#include <functional>

class CopyFromList;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Tfrm_editbox;
class WavPlayerBar;

// The editor of one mailbox of the settings base. A free mailbox shows only the button that
// creates it (gives it an owner number, and the same number, cut to ten digits, as its
// password); a mailbox in use shows its settings on four pages, the button that deletes it
// (makes it free again, keeping every other setting) and the list to copy the settings of
// another mailbox in use from (all but the owner number and the password).
//
// The greeting is a WAV file in the mailbox's greeting folder of the base's message folder
// (mailbox 3: "60310/"). "Обзор  ..." copies the chosen file there under its own name; a file of
// that name already in the folder is kept as it is, and the copy takes its place only once
// complete. The greeting is played through the program's WAV player.
class Ted_mailbox : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_mailbox(QWidget* parent = nullptr);

    void LoadTable(LX_TABLE* table) override;
    // Closes the greeting.
    void LeaveTable() override;

    // Selects the node of `table` in the tree again after a mailbox was created or deleted; by
    // default the node in the main window's tree (with the tree-building flag set).
    void setNodeSelector(std::function<void(LX_TABLE*)> selector) { m_selectNode = std::move(selector); }

    // The greeting folder of the edited mailbox, ending in "/"; empty when the base has no
    // message folder yet.
    QString greetingFolder() const;

    // Event handlers.
    void bt_CreateMailboxClick();
    void bt_DeleteMailboxClick();
    void btnLoadMsgClick();
    void btnClearMsgClick();

    CopyFromList* copyList = nullptr;
    QLabel* lb_Copy = nullptr;
    QComboBox* cb_Copy = nullptr;
    QPushButton* bt_CreateMailbox = nullptr;
    QPushButton* bt_DeleteMailbox = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // "Основные"
    QLineEdit* me_01 = nullptr;
    QLineEdit* me_02 = nullptr;
    QLineEdit* me_03 = nullptr;
    QLineEdit* me_04 = nullptr;
    QLineEdit* me_05 = nullptr;
    QCheckBox* ch_06 = nullptr;
    QGroupBox* rg_12 = nullptr;
    QButtonGroup* rg_12Buttons = nullptr;
    // "Приветствие"
    QLineEdit* me_10 = nullptr;
    QPushButton* btnLoadMsg = nullptr;
    QPushButton* btnClearMsg = nullptr;
    WavPlayerBar* mp1 = nullptr;
    QGroupBox* rg_11 = nullptr;
    QButtonGroup* rg_11Buttons = nullptr;
    // "Оповещения"
    QGroupBox* rg_20 = nullptr;
    QButtonGroup* rg_20Buttons = nullptr;
    QLineEdit* me_21 = nullptr;
    QLineEdit* me_22 = nullptr;
    QLineEdit* me_23 = nullptr;
    // "Переадресация"
    QGroupBox* rg_30 = nullptr;
    QButtonGroup* rg_30Buttons = nullptr;
    QLineEdit* me_31 = nullptr;
    QLineEdit* me_32 = nullptr;

    Tfrm_editbox* frm_editbox = nullptr;

private:
    void buildMainPage();
    void buildGreetingPage();
    void buildAnnouncePage();
    void buildForwardPage();
    void bindMailbox(LX_TABLE* table);
    void unbindAll();
    void reloadAndSelect();
    // Opens the greeting named `name` in the player; false when there is none to play.
    bool openGreeting(const QByteArray& name);

    QList<QWidget*> m_boundControls;
    std::function<void(LX_TABLE*)> m_selectNode;
};
