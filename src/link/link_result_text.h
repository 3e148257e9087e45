#pragma once

#include "link/link_result.h"

#include <QByteArray>

// A short Russian description (cp1251) of a device operation's result, for lines that show
// the number as well ("Ошибка 100: Нет ответа от устройства").
QByteArray linkResultText(LinkResult r);
