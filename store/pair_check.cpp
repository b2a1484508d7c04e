/*
 * Probes a calendar pair by opening it read-only and closing it again, then words a refusal from
 * the problem found.
 */
#include "store/pair_check.h"

#include "platform/kernel/paths.h"
#include "store/file_pair.h"

#include <cstdio>

pair_problem calendar_pair_problem(const char *record_file)
{
    if (!record_file || !*record_file)
        return pair_problem::missing;
    std::string full;
    std::string name = kernel_full_path(record_file, full) ? full : record_file;
    if (!kernel_is_regular_file(name))
        return pair_problem::missing;
    FILE *fp = nullptr;
    index_descriptor index{};
    BOLVANTE_initialization();
    pair_problem problem = pair_open_read_only(name.c_str(), index_name_for(name).c_str(), fp, index);
    // A failed open may leave the record file open, so cleanup goes by what is open, not by the
    // problem.
    if (index.handle)
        close_index(&index);
    if (fp)
        std::fclose(fp);
    return problem;
}

std::string not_a_calendar_text(const char *record_file, pair_problem problem)
{
    std::string why = pair_problem_line(record_file, problem);
    // Drops the line's newline so that the closing period follows its last word.
    if (!why.empty() && why.back() == '\n')
        why.pop_back();
    return "The selected file is not a TOVIN calendar: " + why + ".";
}
