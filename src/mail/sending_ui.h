#pragma once

#include <QByteArray>
#include <functional>

// The sending window: shown (not modal) while a message is sent, with a line of text, a
// progress bar from 0 to 100 and the button "Отмена", which calls `cancel` (it aborts the
// transfer; the send then ends in failure). Texts are cp1251. Called on the user-interface
// thread only.
class SendingUi {
public:
    virtual ~SendingUi() = default;
    virtual void show(const QByteArray& text, std::function<void()> cancel) = 0;
    virtual void setProgress(int percent) = 0;
    virtual void close() = 0;
};
