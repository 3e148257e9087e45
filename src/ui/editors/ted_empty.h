#pragma once

#include "ui/editors/tlx_editor.h"

// The editor of every table that names no other (`ed_empty`): the bare frame, showing only the
// header with the table's display name.
class Ted_empty : public TLX_EDITOR {
    Q_OBJECT
public:
    explicit Ted_empty(QWidget* parent = nullptr);
};
