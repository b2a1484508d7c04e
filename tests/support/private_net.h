// A network of the test's own: the process moves into network and mount
// namespaces of its own (and, for a user who is not root, a user
// namespace), so that nothing a test registers with a port mapper, or
// takes out of one, ever reaches the machine's rpcbind, and tests of
// other worktrees running at the same time never meet ours.
#pragma once
#include <string>

// Enters the private namespaces once per process (the first call; it must
// come before the process starts a thread). Empty when the process is in
// them; otherwise why it could not, for a test to skip with.
const std::string &enter_private_network();

// As enter_private_network, and a port mapper of our own runs inside for
// the rest of the process (it is stopped at exit and dies with us).
const std::string &private_rpcbind();
