#pragma once

#include "model/lx_table_object.h"

// One message: the bare name of its audio file ("Desc", "-" for none). The file lives in the
// base's message folder, in a sub-folder named by the table's object code (2000 + n).
class LX_TABLE_MSGTABLE : public LX_TABLE_OBJECT {
public:
    LX_TABLE_MSGTABLE(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    const char* ClassName() const override { return "LX_TABLE_MSGTABLE"; }

    // State and image, then the node shows the display name (caption : file name).
    void UpdateNode() override;
};
