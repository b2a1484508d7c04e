// The range deletion that skelborn and trambel share: index entries whose
// keys lie between two bounds are deleted in whole passes over the index.
#pragma once

enum class range_tool { skelborn, trambel };

int range_delete_main(int argc, char **argv, range_tool tool);
