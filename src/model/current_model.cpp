#include "model/current_model.h"

CurrentModel& CurrentModel::instance()
{
    static CurrentModel model;
    return model;
}

bool CurrentModel::SelectModel(qint32 code)
{
    const DeviceModelRow* row = FindModelRow(code);
    if (!row)
        return false;
    // m_row is a value member, so the row is copied and the current model does not point into the
    // model table.
    m_row = *row;
    m_valid = true;
    return true;
}

void CurrentModel::reset()
{
    m_row = DeviceModelRow();
    m_valid = false;
}

void SelectStartupModel(qint32 storedConfigID)
{
    // The fallback code 29 is a row of the model table, so this second call selects a model.
    if (!SelectModel(storedConfigID))
        SelectModel(kDefaultConfigID);
}
