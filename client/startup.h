// Start-up of TOVINAS: one copy per session, the options, who and where
// the user is, the main frame and the message loop.
#pragma once

// Reads the option words: 0 to go on, else the exit code after the
// messages on standard error.
int read_client_options(int argc, char **argv);

// Own host name, title, calendar directory: 0 to go on, else the exit
// code after the message.
int find_identity();

// The user id step: from USER with option u, from the LAN requester
// unless option t or u; sets init.
void find_user_id();

int tovinas_main(int argc, char **argv);
