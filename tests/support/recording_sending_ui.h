#pragma once

#include "mail/sending_ui.h"

#include <QByteArrayList>
#include <QList>

// Records what a send shows in the sending window; `cancelAt` presses "Отмена" as soon as the
// progress reaches that value (-1: never).
class RecordingSendingUi final : public SendingUi {
public:
    void show(const QByteArray& text, std::function<void()> cancel) override
    {
        texts.append(text);
        m_cancel = std::move(cancel);
        visible = true;
    }
    void setProgress(int percent) override
    {
        progress.append(percent);
        if (cancelAt >= 0 && percent >= cancelAt && m_cancel) {
            cancelAt = -1;
            m_cancel();
        }
    }
    void close() override
    {
        ++closed;
        visible = false;
    }
    void pressCancel()
    {
        if (m_cancel)
            m_cancel();
    }

    QByteArrayList texts;
    QList<int> progress;
    int closed = 0;
    bool visible = false;
    int cancelAt = -1;

private:
    std::function<void()> m_cancel;
};
