/* libroskel.so: a small LAN-style service interface carried over TCP/IP.
 *
 * Every export returns an int16: 0 for success, otherwise a small code
 * that names the failing step (listed per export below). Buffers are the
 * caller's; the library keeps its data per process.
 */
#ifndef ROSKEL_H
#define ROSKEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The exports by ordinal. */
enum roskel_ordinal {
    ROSKEL_ORD_VNDENUMSERVERS = 1,
    ROSKEL_ORD_VNDWKSTAGETINFO = 2,
    ROSKEL_ORD_VNDMAILSLOTREAD = 3,
    ROSKEL_ORD_VNDMAILSLOTWRITE = 4,
    ROSKEL_ORD_VNDUSERESOURCE = 5,
    ROSKEL_ORD_VNDMAILSLOTCREATE = 6,
    ROSKEL_ORD_VNDQUERYDBSRVR = 7,
    ROSKEL_ORD_VNDDROPRESOURCE = 8,
    ROSKEL_ORD_VNDMAILSLOTDELETE = 9,
    ROSKEL_ORD_VNDUSEINFO = 10
};

/* Mailslot types: 1 is UDP port 3001, 2 is UDP port 3000. */
#define ROSKEL_MAILSLOT_3001 1
#define ROSKEL_MAILSLOT_3000 2
/* A mailslot datagram: the text and its NUL, at most 1024 bytes. */
#define ROSKEL_MAILSLOT_SIZE 1024
/* Room VNDWKSTAGETINFO needs in each buffer: the short name and its NUL. */
#define ROSKEL_WKSTA_NAME_SIZE 64
/* Room VNDQUERYDBSRVR needs for the answer and its NUL. */
#define ROSKEL_ANSWER_SIZE 1025

/* Fills `size` bytes of `buffer` with zeros and stores 0 through `count`:
 * there are no servers. Always 0. */
int16_t VNDENUMSERVERS(char *buffer, int16_t *count, uint16_t size);

/* The workstation's short name (its official host name up to the first
 * "."), copied into both buffers (ROSKEL_WKSTA_NAME_SIZE bytes each).
 * 0, or 1 when the own name is not found or is longer than 63. */
int16_t VNDWKSTAGETINFO(char *name, char *second_name);

/* Takes the next waiting datagram of the mailslot into `text` (room for
 * 1024 bytes): at most 1023 characters and a NUL. Never waits.
 * 0, or 1 when nothing is waiting, the read fails or `handle` is not a
 * mailslot of this library. */
int16_t VNDMAILSLOTREAD(int16_t *handle, char *text);

/* Sends `text` and its NUL as one datagram to the mailslot port of `type`
 * on `host` (a name, or a dotted address that must have a reverse entry).
 * 0; 1 no socket library; 2 no socket; 3 host not found; 4 the send
 * failed or the text is longer than 1023; 6 unknown type. */
int16_t VNDMAILSLOTWRITE(int16_t type, const char *host, const char *text);

/* Attaches `drive` ("X:") to the NFS export of `host` whose last path
 * component matches the last component of `resource`, else to `resource`
 * itself. 0 attached; 1 the library's own failures (host unreachable, no
 * mount protocol, names too long, a bad drive text); otherwise the file
 * system's attach error. */
int16_t VNDUSERESOURCE(const char *host, const char *resource, const char *drive);

/* Binds a UDP socket to the mailslot port of `type` and stores its number
 * through `handle`. 0; 1 no socket library; 2 no socket; 3 the bind failed
 * (port in use); 4 bound to another port; 5 the bound address cannot be
 * read; 6 unknown type. */
int16_t VNDMAILSLOTCREATE(int16_t type, int16_t *handle);

/* One ONC RPC call over TCP (program 170000, version 1, procedure 0) with
 * `request` (at most 1023 characters) to `host` (at most 255). 0 and the
 * server's answer in `answer` (ROSKEL_ANSWER_SIZE bytes), or 1 and
 * "ERROR". Gives up after 20 seconds. */
int16_t VNDQUERYDBSRVR(const char *host, const char *request, char *answer);

/* Announces the unmount to the drive's host and detaches `drive`. 0 when
 * the drive is not attached or is no NFS drive, else the detach result. */
int16_t VNDDROPRESOURCE(const char *drive);

/* Closes a mailslot of this library. Always 0. */
int16_t VNDMAILSLOTDELETE(int16_t *handle);

/* Always 1. */
int16_t VNDUSEINFO(void);

#ifdef __cplusplus
}
#endif

#endif
