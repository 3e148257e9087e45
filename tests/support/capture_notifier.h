#pragma once

#include "model/notifier.h"

#include <QByteArrayList>

// Records every text the core would show in a message box; installed for its lifetime.
class CaptureNotifier final : public Notifier {
public:
    CaptureNotifier() { m_previous = Notifier::install(this); }
    ~CaptureNotifier() override { Notifier::install(m_previous); }
    void showMessage(const QByteArray& text) override { messages.append(text); }
    QByteArray takeLast() { return messages.isEmpty() ? QByteArray() : messages.takeLast(); }

    QByteArrayList messages;

private:
    Notifier* m_previous = nullptr;
};
