/*
 * Fills the profile list when it is built, with one profile table per profile of the current
 * model, added as children in index order; a model with no profiles leaves the list empty.
 */
#include "tables/lx_table_profiles.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/table_editors.h"
#include "tables/child_table.h"
#include "tables/lx_table_profile.h"

#include <memory>

LX_TABLE_PROFILES::LX_TABLE_PROFILES(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_LIST(name, description, code, editor)
{
    ImageIndex = -5;
    const qint32 count = currentModel().ProfileCount();
    for (qint32 n = 0; n < count; ++n) {
        // For n = 2 this gives the name PROFILES(2), the caption "профиль 2" and the code 402.
        const QByteArray index = QByteArray::number(n);
        AddChildTable(*this,
            std::make_unique<LX_TABLE_PROFILE>(
                "PROFILES(" + index + ')', CP("профиль ") + index, QByteArray::number(400 + n), ed_profile));
    }
}
