#pragma once

#include "ui/editors/tlx_editor.h"

class ActionGroup;
class CopyFromList;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class TableChoices;

// The editor of one voice menu: description and the message of each language, the reaction to
// each key, the timeout and a fax tone, and whether the menu uses its own timers and error menus
// or the profile's. The choice of "из профиля" or "собственные" leaves every timer and error menu
// editable. The index lists store as soon as the choice changes.
class Ted_menu : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_menu(QWidget* parent = nullptr);

    void LoadTable(LX_TABLE* table) override;

    // The action group of the record with device code `code` ("100" … "113").
    ActionGroup* actionGroup(const QByteArray& code) const;

    CopyFromList* copyList = nullptr;
    QComboBox* cb_Copy = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // "Основные"
    QLineEdit* me_00 = nullptr;
    QComboBox* cb_01 = nullptr;
    QComboBox* cb_02 = nullptr;
    QComboBox* cb_03 = nullptr;
    // "Действия"
    QList<ActionGroup*> actionGroups;
    // "Таймеры"
    QGroupBox* rg_30 = nullptr;
    QButtonGroup* rg_30Buttons = nullptr;
    QLineEdit* me_31 = nullptr;
    QLineEdit* me_32 = nullptr;
    QLineEdit* me_33 = nullptr;
    // "Обработка ошибок"
    QGroupBox* rg_40 = nullptr;
    QButtonGroup* rg_40Buttons = nullptr;
    QComboBox* cb_4x[6] = {}; // cb_41 … cb_46

private:
    void buildMainPage();
    void buildActionPage();
    void buildTimersPage();
    void buildErrorsPage();

    TableChoices* m_messages;
    TableChoices* m_menus;
};
