// Start-up's midnight thread over the window system layer.
#pragma once
#include "desktop/midnight_thread.h"

#include <thread>

// Runs midnight_thread in a thread of its own, at idle priority, with an
// anchor and a queue of its own that takes no part in shutdown. Unless
// the hooks say otherwise it uses the system clock and sends the main
// frame command 672 (rewrite the reminder schedule), which then runs on
// the main thread while the midnight thread waits. Start-up detaches the
// thread; it is never stopped.
std::thread start_midnight_thread(midnight_hooks hooks = {});
