#pragma once

#include "ui/editors/tlx_editor.h"

#include <QList>

class QLineEdit;
class QScrollArea;

// The editor of the number groups: one labelled text box per group, built at every load. A box
// that shows "-" (an empty group) is emptied when entered; leaving it empty keeps the group
// empty. Typing is judged with the selected part of the text removed.
class Ted_exttable : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_exttable(QWidget* parent = nullptr);

    void LoadTable(LX_TABLE* table) override;

    QScrollArea* gb1 = nullptr;
    QWidget* pnl_groups = nullptr; // the content of gb1
    QList<QLineEdit*> boxes; // group by group, as built by the last load
};
