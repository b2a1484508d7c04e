/*
 * Reads environment variables by exact name first; a dotted name that is not set is tried again
 * with underscores, so "A.B" falls back to "A_B".
 */
#include "platform/kernel/env.h"

#include <cstdlib>

std::optional<std::string> kernel_getenv(std::string_view name)
{
    std::string key(name);
    if (const char *v = std::getenv(key.c_str()))
        return std::string(v);
    if (key.find('.') == std::string::npos)
        return std::nullopt;
    for (char &c : key)
        if (c == '.')
            c = '_';
    if (const char *v = std::getenv(key.c_str()))
        return std::string(v);
    return std::nullopt;
}

int DosScanEnv(std::string_view name, std::string &value)
{
    auto v = kernel_getenv(name);
    if (!v)
        return 1;
    // Reached only on success; a missing variable leaves `value` untouched.
    value = *v;
    return 0;
}
