// skelborn [begin date [end date]]: deletes the dated entries of a range
// of days from tovin.cal and tovin.ind of the current directory.
#include "tools/range_delete.h"

int main(int argc, char **argv) { return range_delete_main(argc, argv, range_tool::skelborn); }
