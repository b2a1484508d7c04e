// Environment lookup as the programs expect it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// A variable whose name holds a dot ("TOVIN.DIR") is read under that name
// and, when that is not set, with "_" for "." (TOVIN_DIR): a Linux shell
// cannot export the dotted form.
std::optional<std::string> kernel_getenv(std::string_view name);

// DosScanEnv: 0 and the value when the variable is set, 1 otherwise.
int DosScanEnv(std::string_view name, std::string &value);
