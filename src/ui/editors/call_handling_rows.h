#pragma once

class QComboBox;
class QGridLayout;
class QLineEdit;

// The rows that the voice-menu and profile editors share: the three call timers and the menus
// chosen for the error situations. The records behind them have the same keys in both tables.
namespace CallHandlingRows {

// The records of the timer boxes, in their order.
inline constexpr const char* kTimerKeys[3] = { "Wait1stDigit", "WaitInterDigit", "WaitForAnswer" };
// The records of the error-situation lists, in their order: a voice menu has the first six,
// a profile all eight.
inline constexpr const char* kErrorMenuKeys[8]
    = { "MenuBadInput", "MenuDialError", "MenuBusy", "MenuBusyMB", "MenuNA", "MenuNAMB", "MenuOperBusy",
          "MenuOperNA" };

// The timer boxes me_31, me_32 and me_33 with their captions, in rows `firstRow` to
// `firstRow` + 2 of `grid`, into `boxes`.
void addTimers(QGridLayout* grid, int firstRow, QLineEdit* boxes[3]);
// The title "Меню" in row `titleRow`, under it the lists cb_41 … of the first `count` error
// situations with their captions in quotes, into `lists`.
void addErrorMenus(QGridLayout* grid, int titleRow, int count, QComboBox** lists);

} // namespace CallHandlingRows
