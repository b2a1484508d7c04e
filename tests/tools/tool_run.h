// Runs a built program the way a user would: in a given directory, with a
// fixed time zone, standard input from a text and both outputs captured.
#pragma once
#include "tests/support/temp_dir.h"

#include <string>
#include <utility>
#include <vector>

struct ToolRun {
    int exit_code = -1; // -1 when the program did not end normally
    std::string out;
    std::string err;
};

struct ToolEnv {
    std::string cwd;
    std::string input;                                    // standard input
    std::vector<std::pair<std::string, std::string>> set; // extra variables
    std::vector<std::string> unset;                       // variables removed
};

ToolRun run_tool(const std::string &program, const std::vector<std::string> &args, const ToolEnv &env);

std::string read_file_bytes(const std::string &path);
void write_file_bytes(const std::string &path, const std::string &bytes);
