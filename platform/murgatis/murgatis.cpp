// The entries in insertion order, which is the enumeration's order: a
// rescind by position therefore names the entry the caller saw.
#include "murgatis.h"
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Entry {
    int32_t seconds;
    std::string command;
};

std::mutex lock;
std::vector<Entry> entries;
size_t cursor = 0;
constexpr size_t text_size = 256;

int16_t deliver(int32_t *seconds, char *text)
{
    if (cursor >= entries.size())
        return 0;
    const Entry &e = entries[cursor++];
    if (seconds)
        *seconds = e.seconds;
    if (text) {
        size_t n = std::min(e.command.size(), text_size - 1);
        std::memcpy(text, e.command.data(), n);
        text[n] = 0;
    }
    return 1;
}

} // namespace

// The four calls set the store up once; later calls keep what is stored.
void MURGDLL_global_initialize() {}
void MURGDLL_string_initialize() {}
void MURGDLL_relative_initialize() {}
void MURGDLL_initialize()
{
    std::lock_guard g(lock);
    cursor = 0;
}

void MURGDLL_insert(int32_t seconds, const char *command)
{
    std::string text = command ? command : "";
    if (text.size() > text_size - 1)
        text.resize(text_size - 1);
    std::lock_guard g(lock);
    entries.push_back(Entry{seconds, std::move(text)});
}

int16_t MURGDLL_findfirst(int32_t *seconds, char *text)
{
    std::lock_guard g(lock);
    cursor = 0;
    return deliver(seconds, text);
}

int16_t MURGDLL_findnext(int32_t *seconds, char *text)
{
    std::lock_guard g(lock);
    return deliver(seconds, text);
}

void MURGDLL_rescind(int16_t index)
{
    std::lock_guard g(lock);
    if (index < 1 || (size_t)index > entries.size())
        return;
    entries.erase(entries.begin() + (index - 1));
    cursor = 0;
}
