// TOVIN, the desktop calendar.
#include "desktop/startup.h"

int main(int argc, char **argv) { return tovin_main(argc, argv); }
