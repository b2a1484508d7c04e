// The desktop program's start-up, message loop and shutdown.
#pragma once
#include "desktop/midnight_thread.h"
#include "platform/pm/pm.h"

constexpr const char *MAIN_WINDOW_CHANNEL = "\\SHAREMEM\\TOVIN.WINDOW.1";
constexpr const char *RUNNING_SEMAPHORE = "\\SEM\\TOVINRUN";

extern HAB hab;
extern HMQ hmq;
extern LONG screen_width;
extern HWND help_instance;

// What the midnight thread that start-up starts is given; tests replace
// its clock and sleep.
extern midnight_hooks startup_midnight_hooks;

// Takes the clock into `today`.
void init_today();
// Takes the screen's width; a width of 1024 pixels or more marks a wide
// screen.
void check_screen_width();

// Non-zero makes the desktop the parent of the monthly and weekly view;
// 0 puts them back into the main client. Takes effect at once.
void set_roaming(bool flag);

// Runs start-up to the point where the message loop takes over: -1 when
// the program is up, otherwise the exit code it ends with (1 for an
// unknown option or a calendar file pair that cannot be used).
int start_tovin(int argc, char **argv);
// Gets and dispatches messages until the quit message.
void run_message_loop();
// Takes everything down again; the exit code 0.
int shut_down_tovin();

// The whole program.
int tovin_main(int argc, char **argv);
