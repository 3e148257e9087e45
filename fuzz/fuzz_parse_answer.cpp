// Feeds arbitrary text to the console answer parser: nothing may crash, and a complete answer
// keeps its promises.
#include "link/device_link.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray value;
    LinkResult status = -1;
    if (!DeviceLink::ParseAnswer(text, value, status))
        return 0;
    const qsizetype prompt = text.indexOf('#');
    if (prompt < 0 || status < 0)
        std::abort();
    // The value text stands before the prompt, trimmed of blanks and control characters.
    if (!text.left(prompt).contains(value))
        std::abort();
    if (!value.isEmpty()) {
        const auto edge = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; };
        if (edge(value.front()) || edge(value.back()))
            std::abort();
    }
    return 0;
}
