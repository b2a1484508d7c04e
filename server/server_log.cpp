#include "server/server.h"

#include <cstdio>
#include <cstring>
#include <string>

void server_log(const char *format, ...) {
    va_list list;
    va_start(list, format);
    std::vfprintf(stdout, format, list);
    va_end(list);
}

std::string text_printf(const char *format, ...) {
    va_list list;
    va_start(list, format);
    va_list again;
    va_copy(again, list);
    int n = std::vsnprintf(nullptr, 0, format, list);
    va_end(list);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

namespace {

// Every byte outside printable ASCII: C0 and C1 controls (0x9B starts a
// terminal sequence as ESC [ does) and the code page's letters alike.
bool escaped_in_log(unsigned char c) { return c < 0x20 || c >= 0x7F; }

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (escaped_in_log(c)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace

std::string shown(std::string_view text) { return escape(text); }

void log_listing(const char *text) {
    // Written in runs straight from the buffer: the listing is logged
    // after every entry, so copies of it would add up.
    static const std::string escaped = [] {
        std::string set;
        for (int c = 1; c < 0x100; ++c)
            if (c != '\n' && c != '\t' && escaped_in_log(static_cast<unsigned char>(c)))
                set.push_back(static_cast<char>(c));
        return set;
    }();
    for (;;) {
        size_t run = std::strcspn(text, escaped.c_str());
        std::fwrite(text, 1, run, stdout);
        text += run;
        if (*text == '\0')
            return;
        std::fprintf(stdout, "\\x%02X", static_cast<unsigned char>(*text));
        ++text;
    }
}

bool send_buffer_append(std::string_view text) {
    size_t used = std::strlen(send_buffer);
    if (used + text.size() + 1 > SEND_BUFFER_SIZE)
        return false;
    std::memcpy(send_buffer + used, text.data(), text.size());
    send_buffer[used + text.size()] = '\0';
    return true;
}

void send_buffer_set(std::string_view text) {
    send_buffer[0] = '\0';
    send_buffer_append(text);
}
