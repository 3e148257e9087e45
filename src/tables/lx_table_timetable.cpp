/*
 * Builds a timetable's records: the description, the day, night and holiday profiles, a start and
 * an end time for each weekday, and ten holiday slots. Each slot is spread over four families: use
 * flag, start date, end date and start menu. Profile and menu references are bounded by the
 * current model's counts, read once. The node update shows the display name after the base update.
 */
#include "tables/lx_table_timetable.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_date_noyear.h"
#include "model/lx_int.h"
#include "model/lx_str.h"
#include "model/lx_time.h"
#include "tables/described_node.h"
#include "tables/reference_range.h"

#include <memory>

namespace {

// Day d of the week, 1 (Monday) to 7, as the captions name it.
const QByteArray& dayName(int d)
{
    // The array is static, so the captions are converted once. Index d - 1 requires d in 1..7,
    // which both day loops keep.
    static const QByteArray names[7] = { CP("Понедельник"), CP("Вторник"), CP("Среда"), CP("Четверг"),
        CP("Пятница"), CP("Суббота"), CP("Воскресение") };
    return names[d - 1];
}

QByteArray indexed(const char* family, int index)
{
    // The parentheses make '[' join a QByteArray first; family + '[' alone would be pointer
    // arithmetic on the C string.
    return family + ('[' + QByteArray::number(index) + ']');
}

} // namespace

LX_TABLE_TIMETABLE::LX_TABLE_TIMETABLE(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_OBJECT(name, description, code, editor)
{
    ImageIndex = -4;
    const qint32 profiles = currentModel().ProfileCount();
    const qint32 menus = currentModel().MenuCount();

    AddRecord(std::make_unique<LX_STR>(31, QByteArray()), "Desc", "00", CP("Описание расписания"));
    AddRecord(NewReference(profiles), "DayProfile", "01", CP("Дневной профиль"));
    AddRecord(NewReference(profiles), "NightProfile", "02", CP("Ночной профиль"));
    AddRecord(NewReference(profiles), "HolidayProfile", "03", CP("Праздничный профиль"));
    for (int d = 1; d <= 7; ++d) {
        // Day d gets code 20 + d for its start and 30 + d for its end, so Wednesday (3) gets 23
        // and 33. The defaults 0000 and 2359 span the whole day.
        AddRecord(std::make_unique<LX_TIME>("0000"), indexed("DayStart", d), QByteArray::number(20 + d),
            CP("Время начала рабочего дня, [") + dayName(d) + ']');
    }
    for (int d = 1; d <= 7; ++d) {
        AddRecord(std::make_unique<LX_TIME>("2359"), indexed("DayEnd", d), QByteArray::number(30 + d),
            CP("Время конца рабочего дня, [") + dayName(d) + ']');
    }
    // Holiday h uses codes 40 + h, 50 + h, 60 + h and 70 + h across the four loops; slot 4 has 44,
    // 54, 64 and 74.
    for (int h = 0; h <= 9; ++h) {
        AddRecord(std::make_unique<LX_INT>(0, 1, 0), indexed("UseHoliday", h), QByteArray::number(40 + h),
            CP("Использовать данные для праздника[") + QByteArray::number(h) + ']');
    }
    for (int h = 0; h <= 9; ++h) {
        AddRecord(std::make_unique<LX_DATE_NOYEAR>(), indexed("HolidayStart", h), QByteArray::number(50 + h),
            CP("Дата начала для праздника[") + QByteArray::number(h) + ']');
    }
    for (int h = 0; h <= 9; ++h) {
        AddRecord(std::make_unique<LX_DATE_NOYEAR>(), indexed("HolidayEnd", h), QByteArray::number(60 + h),
            CP("Дата конца для праздника[") + QByteArray::number(h) + ']');
    }
    for (int h = 0; h <= 9; ++h) {
        AddRecord(NewReference(menus), indexed("HolidayMenu", h), QByteArray::number(70 + h),
            CP("Стартовое меню для праздника[") + QByteArray::number(h) + ']');
    }
}

void LX_TABLE_TIMETABLE::UpdateNode()
{
    LX_TABLE_OBJECT::UpdateNode();
    ShowDisplayNameInNode(*this);
}
