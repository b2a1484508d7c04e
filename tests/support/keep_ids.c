/* Preloaded into the tests' own rpcbind in a user namespace that maps one
 * user only: switching to rpcbind's own user cannot work there, and need
 * not, since the namespace holds nothing else to protect. */
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

int setgroups(size_t size, const gid_t *list)
{
    (void)size;
    (void)list;
    return 0;
}
int setgid(gid_t gid)
{
    (void)gid;
    return 0;
}
int setuid(uid_t uid)
{
    (void)uid;
    return 0;
}
