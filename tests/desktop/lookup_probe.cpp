// Asks the utility check and the command runner about one program name,
// runs it, and prints what each said: "check 0|1", "found PATH|-" and
// "status N". Used as `lookup_probe exe|file NAME`, "exe" for the check
// of a name without extension (need_utility_exe), "file" for one with it.
#include "desktop/utility_check.h"
#include "platform/kernel/command.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const char *name = argv[2];
    int check = std::strcmp(argv[1], "exe") == 0 ? exists_exe(name, "r") : exists_file(name, "r");
    auto found = kernel_find_program(name);
    int status = kernel_system(kernel_command({name}));
    std::printf("check %d\nfound %s\nstatus %d\n", check, found ? found->c_str() : "-", status);
    return 0;
}
