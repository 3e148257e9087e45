#pragma once

#include "model/notifier.h"

#include <QByteArray>

class QWidget;

// The core's message boxes as windows: a box titled with the application name, the text and
// one OK button, shown through the modal seam.
class DialogNotifier final : public Notifier {
public:
    void showMessage(const QByteArray& text) override;
};

// A box with one OK button and the stop picture, titled `title` (cp1251 texts).
void ShowErrorBox(const QByteArray& title, const QByteArray& text);
// The same with the information picture.
void ShowInfoBox(const QByteArray& title, const QByteArray& text);
