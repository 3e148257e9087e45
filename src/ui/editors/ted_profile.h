#pragma once

#include "ui/editors/tlx_editor.h"

class ActionGroup;
class CopyFromList;
class QComboBox;
class QLineEdit;
class QTabWidget;
class TableChoices;

// The editor of one profile: description, start menu and language, rings before pick-up and
// the operator's number; the default reaction to each key, the timeout and a fax tone; the
// reaction to each command of the exchange; the dialling timers; the menus of the error
// situations. The index lists store as soon as the choice changes.
class Ted_profile : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_profile(QWidget* parent = nullptr);

    void LoadTable(LX_TABLE* table) override;

    // The action group of the record with device code `code` ("100" … "113", "200" … "209").
    ActionGroup* actionGroup(const QByteArray& code) const;

    CopyFromList* copyList = nullptr;
    QComboBox* cb_Copy = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // "Основные"
    QLineEdit* ed_00 = nullptr;
    QComboBox* cb_01 = nullptr;
    QComboBox* cb_02 = nullptr;
    QLineEdit* me_03 = nullptr;
    QLineEdit* me_04 = nullptr;
    // "Действия по умолчанию" (codes 100 … 113) and "Действия по команде УАТС" (200 … 209)
    QList<ActionGroup*> actionGroups;
    // "Таймеры"
    QLineEdit* me_31 = nullptr;
    QLineEdit* me_32 = nullptr;
    QLineEdit* me_33 = nullptr;
    // "Обработка ошибок": cb_41 … cb_48
    QComboBox* cb_4x[8] = {};

private:
    void buildMainPage();
    void buildActionPages();
    void buildTimersPage();
    void buildErrorsPage();
    void bindLanguage(LX_RECORD* record);

    TableChoices* m_menus;
};
