/*
 * Holds one process-wide notifier pointer; current() falls back to a built-in one that prints the
 * text, converted from cp1251 to UTF-8, to standard error.
 */
#include "model/notifier.h"

#include "model/cp1251.h"

#include <cstdio>

namespace {

class StderrNotifier final : public Notifier {
public:
    void showMessage(const QByteArray& text) override
    {
        std::fprintf(stderr, "Lirex: %s\n", Cp1251::toUnicode(text).toUtf8().constData());
    }
};

StderrNotifier g_stderrNotifier;
Notifier* g_installed = nullptr;

} // namespace

Notifier& Notifier::current()
{
    return g_installed ? *g_installed : static_cast<Notifier&>(g_stderrNotifier);
}

Notifier* Notifier::install(Notifier* notifier)
{
    Notifier* previous = g_installed;
    g_installed = notifier;
    return previous;
}
