/*
 * Runs midnight_thread in a new thread, filling in the default way to send the rewrite command and
 * giving the thread its own window system set-up.
 */
#include "desktop/midnight_start.h"

#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/pm/pm.h"

#include <pthread.h>
#include <sched.h>

std::thread start_midnight_thread(midnight_hooks hooks)
{
    if (!hooks.send_rewrite)
        hooks.send_rewrite = [] {
            WinSendMsg(main_frame, WM_COMMAND, MPFROMSHORT(CMD_REWRITE_REMINDERS), MPFROM2SHORT(CMDSRC_MENU, TRUE));
        };
    return std::thread([hooks = std::move(hooks)] {
        HAB hab = WinInitialize(0);
        // The queue must exist before midnight_thread starts, because WinSendMsg needs one in the
        // calling thread.
        HMQ queue = WinCreateMsgQueue(hab, 0);
        WinCancelShutdown(queue, TRUE);
        // Idle-time class: the thread never competes with the user interface.
        sched_param param = {};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
        midnight_thread(hooks);
        WinDestroyMsgQueue(queue);
        WinTerminate(hab);
    });
}
