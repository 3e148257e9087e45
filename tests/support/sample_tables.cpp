/*
 * Builds the fixture tree in the constructor. Each sub-table is made, then passed to addSubTable,
 * which files it as a record of its parent under its Name, code and hint. addSubTable returns a
 * raw pointer, and the constructor keeps it in the matching member so tests can reach the table
 * directly.
 */
#include "support/sample_tables.h"

#include "model/cp1251.h"
#include "support/fake_value.h"

SampleTables::SampleTables()
{
    root = std::make_unique<LX_TABLE_LIST>("ROOT", CP("корень"), "100", nullptr);

    sys = addSubTable(
        *root, std::make_unique<LX_TABLE_OBJECT>("SYS", CP("системные параметры"), "0", nullptr));
    sys->ImageIndex = -1;
    sys->AddRecord(
        std::make_unique<FakeValue>("LX_CODE", "1234", 4), "Password[1]", "01", CP("Пароль настройки"));
    sys->AddRecord(std::make_unique<FakeValue>("LX_INT", "80"), "Delay", "02", CP("Задержка"));

    list = addSubTable(*root, std::make_unique<LX_TABLE_LIST>("LIST", CP("список"), "2XX", nullptr));
    // The loop bound is the size of items. The codes 200 + i give ITEM(0) to ITEM(2) the codes
    // 200, 201 and 202.
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_unique<LX_TABLE_OBJECT>("ITEM(" + QByteArray::number(i) + ")",
            CP("элемент ") + QByteArray::number(i), QByteArray::number(200 + i), nullptr);
        item->ImageIndex = -7;
        item->AddRecord(std::make_unique<FakeValue>("LX_STR", "-"), "Desc", "00", CP("Описание"));
        item->AddRecord(std::make_unique<FakeValue>("LX_INT", "0"), "Number", "01", CP("Номер"));
        items[i] = addSubTable(*list, std::move(item));
    }

    // ACTIONS is a plain LX_TABLE with an empty code, unlike its list and object siblings, and its
    // one record also has an empty code.
    actions = addSubTable(*root, std::make_unique<LX_TABLE>("ACTIONS", CP("действия"), "", nullptr));
    actions->AddRecord(std::make_unique<FakeValue>("LX_ACTION", "00"), "Action", "", CP("Действие"));
}
