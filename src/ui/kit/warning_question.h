#pragma once

#include <QString>

// A question titled "Предупреждение" with the buttons "Да" and "Нет" (the focus on "Нет"),
// shown through the modal seam. True for "Да".
bool AskWarningYesNo(const QString& text);
