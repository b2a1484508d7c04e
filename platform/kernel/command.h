// The command runner behind the programs' `system` calls. It never goes
// through a shell: a command is a list of argument vectors, so text that a
// user or a caller supplied stays one argument and can never become a
// second command, a redirection or an option of another program.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    // One stage per program of a pipe ("a | b"); argv[0] is the program.
    std::vector<std::vector<std::string>> stages;
    std::string output_file; // "> file": the last stage's standard output
    bool detached = false;   // "start ..." / "detach ...": run on its own
    std::string title;       // the quoted title of "start", shown nowhere
    // Standard input from /dev/null: a window program's child has no
    // terminal to read, so it asks its questions on the display.
    bool no_input = false;

    // A readable form for logs and test expectations: arguments that hold
    // blanks are quoted.
    std::string text() const;
};

// A one-stage command from ready-made arguments.
CommandLine kernel_command(std::vector<std::string> argv);

// Parses a fixed command text (a program's own template, or a command the
// user configured): words split on blanks, "..." keeps blanks, a leading
// "start" (with its optional quoted title and "/x" options) or "detach"
// makes the command detached, "|" separates stages, "> file" redirects.
// Never give it text with values from outside spliced in: build those
// with kernel_command instead.
CommandLine kernel_parse_command(std::string_view text);

// Runs the command: "copy A B" is done in-process; programs are found as
// kernel_find_program finds them. Waits for the end unless detached.
// Returns the status of the first program, in the line's order, that
// failed (-1 for one ended by a signal), else 0; 0 for a started detached
// command; -1 when a program was not found or could not be started.
int kernel_system(const CommandLine &command);

// Where a program name leads, without regard to case or a ".exe"/".cmd"
// ending: a name with a path is that file; a bare name is looked for
// beside the running program, then along PATH, and last, for the outside
// programs of the desktop's utility checks only, in the current
// directory. The machine's tools (mount, umount, lp, lpstat) come from
// PATH only. A process running as root never looks in the current
// directory nor along a relative PATH entry.
std::optional<std::string> kernel_find_program(std::string_view name);

// A printer device name: LPT1 to LPT9 or PRN, in either case. Output sent
// to one ("> LPT1") goes to the system's print queue through `lp`: the
// queue of that name when one exists, else the default queue.
bool kernel_is_printer_device(std::string_view name);

// Prints a text on a printer device's queue. False, with the reason in
// *error, when printing is not set up (no `lp`) or `lp` failed.
bool kernel_print_text(std::string_view device, std::string_view text, std::string *error = nullptr);

// Test seam: the hook sees every command before it runs; when it returns a
// value, that is the command's result and nothing runs. Empty to remove.
using CommandHook = std::function<std::optional<int>(const CommandLine &)>;
void kernel_set_command_hook(CommandHook hook);
