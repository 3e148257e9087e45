#pragma once

#include "link/settings_connection.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// The windows' side of a settings connection: the wrong-password dialogue is the one-line
// entry dialog, shown modally over `parent`; the busy state is whatever the connecting window
// sets in `onBusy`.
class DialogSettingsConnectionUi final : public SettingsConnectionUi {
public:
    explicit DialogSettingsConnectionUi(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }

    bool askPassword(QByteArray& password) override;
    void enterBusy() override
    {
        if (onBusy)
            onBusy();
    }

    std::function<void()> onBusy;

private:
    QPointer<QWidget> m_parent;
};
