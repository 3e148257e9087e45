#pragma once

#include <cstdint>

// The integer result of every device operation. 0 is success; 1 to 17 are the device's own
// error numbers (and those of the file transfer); 100 and up are the program's.
using LinkResult = std::int32_t;

namespace Link {
inline constexpr LinkResult kOk = 0;
inline constexpr LinkResult kDeviceTimeout = 1;
inline constexpr LinkResult kBadObjectCode = 2;
inline constexpr LinkResult kBadFieldValue = 3;
inline constexpr LinkResult kFileTimeout = 11;
inline constexpr LinkResult kFileCrc = 12;
inline constexpr LinkResult kFileBlock = 13;
inline constexpr LinkResult kFileTooManyFailures = 14;
inline constexpr LinkResult kFileExists = 15;
inline constexpr LinkResult kFileNotFound = 16;
inline constexpr LinkResult kFileCancelled = 17;
inline constexpr LinkResult kNoAnswer = 100;
inline constexpr LinkResult kStopped = 101;
inline constexpr LinkResult kWrongPassword = 102;
inline constexpr LinkResult kNoSuchFile = 103;
inline constexpr LinkResult kAudioFailed = 104;
inline constexpr LinkResult kBusy = 105;
inline constexpr LinkResult kNotConnected = 106;
// The mailbox no longer holds the message (its owner deleted it meanwhile): nothing to do.
inline constexpr LinkResult kMessageGone = 107;
} // namespace Link

// What a table-level step answers after the error dialogue.
enum class StepResult : int {
    Done = 0,
    StoppedByUser = 1, // a wait was stopped (101) or the other side cancelled a transfer (17)
    Stop = 2, // "Остановить"
    Retry = 3, // "Повторить"
    Skip = 4, // "Пропустить" or the box closed
};
