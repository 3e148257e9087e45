#pragma once

#include <functional>

// What a message download shows while it runs: a window (not modal) with the progress lines
// and a button that stops the download at its next wait.
class MailDownloadProgress {
public:
    virtual ~MailDownloadProgress() = default;
    // Shows the window; its "Отмена" calls `stop`.
    virtual void beginMailDownload(std::function<void()> stop) = 0;
    // "Загрузка файла: " + percent + "%" replaces the last progress line.
    virtual void showDownloadPercent(int percent) = 0;
    virtual void endMailDownload() = 0;
};
