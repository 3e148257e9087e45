#pragma once

#include "ui/editors/tlx_editor.h"

#include <QList>
#include <QMap>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

// The editor of the system parameters: access, line interface, the codes exchanged with the
// office PBX, the PBX commands, and two pages built for the model's port count at every load (the
// timetable of each port, the pass-through matrix). Controls are named after the code of the
// record they edit (`ed_11`, `rg_10`, `cb_601`, `ch_723`).
class Ted_sysparam : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_sysparam(QWidget* parent = nullptr);

    void LoadTable(LX_TABLE* table) override;

    QTabWidget* pc_sysparam = nullptr;
    // "Доступ"
    QLineEdit* ed_password1 = nullptr;
    QLineEdit* ed_password2 = nullptr;
    QLineEdit* ed_password3 = nullptr;
    QLabel* lb_password1 = nullptr;
    QLabel* lb_password2 = nullptr;
    QLabel* lb_password3 = nullptr;
    QLineEdit* ed_05 = nullptr;
    QToolButton* bt_05 = nullptr;
    // "Интерфейс"
    QGroupBox* rg_10 = nullptr;
    QGroupBox* rg_15 = nullptr;
    QGroupBox* rg_16 = nullptr;
    // Text boxes, their labels and special-combination buttons by record code ("11", "30", ...).
    QMap<QByteArray, QLineEdit*> ed;
    QMap<QByteArray, QLabel*> lb;
    QMap<QByteArray, QToolButton*> bt;
    // "Расписания для портов" and "Сквозной режим": the containers of the run-time controls.
    QWidget* pnl_ports = nullptr;
    QWidget* pnl_passthrough = nullptr;
    // The run-time controls of the last load, port by port (index 0 is port 1).
    QList<QComboBox*> portLists;
    QList<QGroupBox*> passthroughGroups;

    // The text box of the record with code `code` (nullptr when the editor has none).
    QLineEdit* textBox(const QByteArray& code) const { return ed.value(code); }

private:
    QWidget* buildAccessPage();
    QWidget* buildInterfacePage();
    QWidget* buildCodePage(const QList<QByteArray>& codes, bool commandLabels);
    QGroupBox* addRadioGroup(QWidget* page, const char* name, const QStringList& items);
    void addTextRow(QWidget* page, class QGridLayout* grid, int row, const QByteArray& code, bool special);
    void buildPortPage(LX_TABLE* table);
    void buildPassthroughPage(LX_TABLE* table);
    void enablePassthroughGroup(QGroupBox* group, bool on);

    QMap<QGroupBox*, QButtonGroup*> m_radioGroups;
};
