// TOVINAS, the remote calendar client.
#include "client/startup.h"

int main(int argc, char **argv) { return tovinas_main(argc, argv); }
