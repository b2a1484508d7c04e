#include "server/server.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The log of the request at work, written whole when it ends.
std::string pending;

} // namespace

void server_log(const char *format, ...)
{
    // Most lines are a text of their own, or one text: nothing to format.
    if (!std::strchr(format, '%')) {
        pending += format;
        return;
    }
    va_list list;
    va_start(list, format);
    if (std::strcmp(format, "%s") == 0) {
        const char *text = va_arg(list, const char *);
        va_end(list);
        // As the C library prints a null text.
        pending += text ? text : "(null)";
        return;
    }
    char small[256];
    va_list again;
    va_copy(again, list);
    int n = std::vsnprintf(small, sizeof small, format, list);
    va_end(list);
    if (n > 0 && static_cast<size_t>(n) < sizeof small) {
        pending.append(small, static_cast<size_t>(n));
    } else if (n > 0) {
        size_t at = pending.size();
        pending.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(pending.data() + at, static_cast<size_t>(n) + 1, format, again);
        pending.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

void server_log_flush()
{
    // Whatever went to standard output before goes first.
    std::fflush(stdout);
    const char *p = pending.data();
    size_t left = pending.size();
    while (left > 0) {
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    pending.clear();
}

std::string text_printf(const char *format, ...)
{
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

std::string escape(std::string_view text)
{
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

void log_listing(const char *text)
{
    // The listing is logged after every entry, each time the whole of it
    // so far: the text logged last (and its escaped form) is kept, and
    // only what was added since is escaped.
    static std::string last, escaped;
    size_t length = std::strlen(text);
    if (length < last.size() || std::memcmp(text, last.data(), last.size()) != 0) {
        last.clear();
        escaped.clear();
    }
    for (size_t i = last.size(); i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '\n' && c != '\t' && escaped_in_log(c)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            escaped += code;
        } else {
            escaped.push_back(static_cast<char>(c));
        }
    }
    last.assign(text, length);
    pending += escaped;
}

bool send_buffer_append(std::string_view text)
{
    size_t used = std::strlen(send_buffer);
    if (used + text.size() + 1 > SEND_BUFFER_SIZE)
        return false;
    std::memcpy(send_buffer + used, text.data(), text.size());
    send_buffer[used + text.size()] = '\0';
    return true;
}

void send_buffer_set(std::string_view text)
{
    send_buffer[0] = '\0';
    send_buffer_append(text);
}
