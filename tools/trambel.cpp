// trambel [begin number [end number]]: deletes the index entries of a
// range of key numbers (200 to 565: the older icon annotations) from
// tovin.cal and tovin.ind of the current directory.
#include "tools/range_delete.h"

int main(int argc, char **argv) { return range_delete_main(argc, argv, range_tool::trambel); }
