/*
 * Turns a view's texts and date into clipboard text, export text, a notes path and command lines,
 * and hands them back without starting or writing anything itself. Copying and pasting are two
 * halves of one format: fields are told apart by position alone, so both sides depend on the order
 * in COPY_FIELD_ORDER. The notes command gets its last argument from notes_file, so the path rules
 * live in one place.
 */
#include "desktop/day_transfer.h"

#include "platform/kernel/paths.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr size_t EXPORT_LINE_MAX = 299;

bool digit_at(std::string_view text, size_t i)
{
    return text.size() > i && std::isdigit(static_cast<unsigned char>(text[i]));
}

// Copy writes six lines, each with its line feed; with Begin and End
// empty no digit leads, yet it is still Copy's text.
bool copy_shaped(std::string_view text)
{
    size_t feeds = 0;
    for (char c : text)
        feeds += c == '\n';
    // The count is tested first, which also guarantees that back() is not called on an empty text.
    return feeds == 6 && text.back() == '\n' && text.find('\r') == std::string_view::npos;
}

} // namespace

// A field must not contain a line feed of its own, or paste_plan would shift the fields after it.
std::string copy_text(const std::vector<std::string> &fields)
{
    std::string text;
    for (const std::string &field : fields)
        text += field + '\n';
    return text;
}

std::vector<std::pair<uint16_t, std::string>> paste_plan(std::string_view text)
{
    std::vector<std::pair<uint16_t, std::string>> plan;
    if (text.empty())
        return plan;
    size_t pos = 0;
    // The second character counts because a one-digit hour may follow a blank, as in " 9:00a".
    if (digit_at(text, 0) || (text.size() > 1 && digit_at(text, 1)) || copy_shaped(text)) {
        for (uint16_t id : COPY_FIELD_ORDER) {
            size_t end = text.find('\n', pos);
            // "9:00a\n10:00a\nLunch\n" fills 201, 202 and 203 and stops here; fields without a
            // line end are absent from the plan rather than set to empty.
            if (end == std::string_view::npos)
                break;
            plan.emplace_back(id, std::string(text.substr(pos, end - pos)));
            pos = end + 1;
        }
        return plan;
    }
    for (uint16_t id : {uint16_t(203), uint16_t(204), uint16_t(205)}) {
        std::string_view rest = text.substr(pos);
        // A carriage return anywhere ahead is preferred to a line feed. "Lunch\r\nSoup\r\n" gives
        // 203 "Lunch" and 204 "Soup", the feed after each return being skipped below.
        size_t end = rest.find('\r');
        if (end == std::string_view::npos)
            end = rest.find('\n');
        // Text after the last line end is not placed, so a single word without one gives an empty
        // plan.
        if (end == std::string_view::npos)
            break;
        plan.emplace_back(id, std::string(rest.substr(0, end)));
        pos += end + 1;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return plan;
}

std::string export_text(std::string_view title, const std::vector<std::string> &lines)
{
    std::string text(title);
    text += '\n';
    for (const std::string &line : lines) {
        text += line.substr(0, EXPORT_LINE_MAX);
        text += '\n';
    }
    return text;
}

std::string notes_file(std::string_view notes_dir, int month, int day, int year_1900)
{
    char name[40];
    // 7 March with year 99 gives "030799", with year 105 "0307105".
    snprintf(name, sizeof name, "%02d%02d%02d", month, day, year_1900);
    // The directory is found without regard to case; a new file keeps
    // the name given.
    std::string dir = kernel_resolve_path(notes_dir);
    // Without a resolved directory the bare name is returned, which is relative to the current
    // directory.
    if (dir.empty())
        return name;
    if (dir.back() != '/')
        dir += '/';
    return dir + name;
}

CommandLine notes_command(std::string_view editor, std::string_view notes_dir, int month, int day, int year_1900)
{
    // The setting is the user's own command: its words are the program and
    // its options, unless it is more than one plain program call.
    CommandLine configured = kernel_parse_command(editor);
    std::vector<std::string> argv;
    // A pipeline, a redirected output or a detached call leaves argv empty, and the whole setting
    // then becomes a single program word.
    if (configured.stages.size() == 1 && configured.output_file.empty() && !configured.detached)
        argv = configured.stages[0];
    if (argv.empty())
        argv = {std::string(editor)};
    // Added as an element of its own after the setting was split, so blanks in the directory
    // cannot break it into several arguments.
    argv.push_back(notes_file(notes_dir, month, day, year_1900));
    CommandLine command = kernel_command(argv);
    command.detached = true;
    char title[40];
    snprintf(title, sizeof title, "Notes for %02d/%02d/%02d", month, day, year_1900);
    command.title = title;
    return command;
}

CommandLine day_timer_command(int month, int day, int year_1900, int weekday)
{
    // The numbers are not padded, and the weekday is passed on as given, not derived from the
    // date: 7 March 2005 with weekday 1 gives -m3 -d7 -y105 -w1.
    return kernel_command({"gastomir", "-m" + std::to_string(month), "-d" + std::to_string(day),
                           "-y" + std::to_string(year_1900), "-w" + std::to_string(weekday)});
}
