// The window side of the channel: the first running copy binds the socket
// and hands what arrives to the published window on the Qt thread. While
// a modal dialog or message box runs, arriving messages wait, as they
// would behind the dialog on the platform, and follow when it ends.
#include "channel.h"
#include "channel_wire.h"
#include "internal.h"
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pm {

namespace {

// Receives message frames from other processes and delivers them to a window in order of arrival.
// Socket notifiers drive it from the Qt event loop: accept_one makes a Connection for each sender,
// readable cuts its bytes into frames and queues them, and run_waiting empties the queue while no
// modal loop runs. Each published name has one queue shared by its senders. channel_after_modal
// has to be called when a modal loop ends, or queued frames stay until more data arrives.
struct Connection {
    int fd = -1;
    std::string buffer;
    QSocketNotifier *notifier = nullptr;
};

// The shared pointer keeps the Connection object alive after it leaves the connection list; an fd
// of -1 then tells that it is closed.
struct Waiting {
    std::shared_ptr<Connection> from;
    pm_wire::Frame frame;
};

// Notifier callbacks hold the raw address of this object, so it must not move; the map owns it
// through a unique_ptr for that reason.
struct Published {
    std::string path;
    HWND hwnd = 0;
    int fd = -1;
    QSocketNotifier *notifier = nullptr;
    std::vector<std::shared_ptr<Connection>> connections;
    std::deque<Waiting> waiting;
};

std::map<std::string, std::unique_ptr<Published>> published;

void close_connection(Published &p, const std::shared_ptr<Connection> &c)
{
    // The notifier may be the one whose signal is being handled, so it is switched off now and
    // deleted later from the event loop.
    if (c->notifier) {
        c->notifier->setEnabled(false);
        c->notifier->deleteLater();
        c->notifier = nullptr;
    }
    if (c->fd >= 0)
        close(c->fd);
    c->fd = -1;
    auto &v = p.connections;
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

void run_waiting(Published &p)
{
    while (!p.waiting.empty() && modal_depth() == 0) {
        // The entry is copied and removed before delivery, because the window procedure may run a
        // nested event loop that adds to or drains this queue.
        Waiting w = p.waiting.front();
        p.waiting.pop_front();
        const pm_wire::Frame &f = w.frame;
        if (f.kind == pm_wire::kind_post) {
            WinPostMsg(p.hwnd, f.msg, (MPARAM)f.mp1, (MPARAM)f.mp2);
        } else {
            uint32_t r = (uint32_t)WinSendMsg(p.hwnd, f.msg, (MPARAM)f.mp1, (MPARAM)f.mp2);
            // The connection may have been closed while the message was being handled.
            if (w.from->fd >= 0)
                pm_wire::write_all(w.from->fd, &r, sizeof r);
        }
        // A sender that has hung up goes once nothing of its is left.
        bool more = false;
        for (auto &o : p.waiting)
            more |= o.from == w.from;
        // A disabled notifier marks a sender that hung up. With two of its frames queued, the
        // first pass finds one more and keeps the connection; the second closes it.
        if (!more && w.from->fd >= 0 && (!w.from->notifier || !w.from->notifier->isEnabled()))
            close_connection(p, w.from);
    }
}

// The kernel supplies the peer's user id, and a failed query counts as another user.
bool same_user(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

void readable(Published &p, std::shared_ptr<Connection> c)
{
    char buf[512];
    ssize_t n = read(c->fd, buf, sizeof buf);
    if (n <= 0) {
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // A sender that still waits for an answer keeps its connection.
        bool owed = false;
        for (auto &w : p.waiting)
            owed |= w.from == c;
        // At end of file the socket stays readable, so the notifier is switched off to keep it
        // from firing again and again; run_waiting closes the connection later.
        if (!owed)
            close_connection(p, c);
        else if (c->notifier)
            c->notifier->setEnabled(false);
        return;
    }
    c->buffer.append(buf, (size_t)n);
    // Reads need not match frame borders. A frame is 16 bytes, so 40 buffered bytes yield two
    // frames and leave 8 for the next read.
    while (c->buffer.size() >= sizeof(pm_wire::Frame)) {
        pm_wire::Frame f;
        std::memcpy(&f, c->buffer.data(), sizeof f);
        c->buffer.erase(0, sizeof f);
        if (f.kind != pm_wire::kind_post && f.kind != pm_wire::kind_send) {
            close_connection(p, c);
            return;
        }
        p.waiting.push_back(Waiting{c, f});
    }
    run_waiting(p);
}

void accept_one(Published &p)
{
    int fd = accept4(p.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    if (!same_user(fd)) {
        close(fd);
        return;
    }
    auto c = std::make_shared<Connection>();
    c->fd = fd;
    c->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    Published *pp = &p;
    // The callback holds only a weak pointer so that it does not keep the connection alive; lock()
    // then holds it for the length of readable.
    std::weak_ptr<Connection> weak = c;
    QObject::connect(c->notifier, &QSocketNotifier::activated, [pp, weak] {
        if (auto c = weak.lock())
            readable(*pp, c);
    });
    p.connections.push_back(c);
}

int bind_socket(const std::string &path)
{
    sockaddr_un addr;
    if (!pm_wire::address_of(path, addr))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // The mask makes the socket file 0600 from the moment it exists (0777 without 0177). It
    // applies to the whole process, so it is restored at once.
    mode_t old = umask(0177);
    int r = bind(fd, (sockaddr *)&addr, sizeof addr);
    umask(old);
    if (r != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void channel_after_modal()
{
    // Let the dialog's own teardown finish first.
    QTimer::singleShot(0, [] {
        for (auto &[n, p] : published)
            run_waiting(*p);
    });
}

} // namespace pm

using namespace pm;

bool pm_publish_window(const char *name, HWND hwnd)
{
    if (!win(hwnd) || !on_gui_thread())
        return false;
    std::string path = pm_channel_path(name);
    if (published.count(path))
        return false;
    // One copy at a time decides whether the name is free.
    int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        return false;
    flock(lock, LOCK_EX);
    int fd = bind_socket(path);
    // An existing socket file gives EADDRINUSE whether or not anyone listens, so a connection
    // attempt decides. Only -1, nobody there, allows removing the file; -2 leaves it alone.
    if (fd < 0 && errno == EADDRINUSE) {
        int probe = pm_wire::connect_to(path);
        if (probe >= 0) {
            close(probe); // a running copy holds it
        } else if (probe == -1) {
            unlink(path.c_str()); // left behind by a copy that ended
            fd = bind_socket(path);
        }
    }
    close(lock);
    if (fd < 0)
        return false;
    auto p = std::make_unique<Published>();
    p->path = path;
    p->hwnd = hwnd;
    p->fd = fd;
    p->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    Published *pp = p.get();
    QObject::connect(p->notifier, &QSocketNotifier::activated, [pp] { accept_one(*pp); });
    published[path] = std::move(p);
    return true;
}

void pm_unpublish_window(const char *name)
{
    auto it = published.find(pm_channel_path(name));
    if (it == published.end())
        return;
    Published &p = *it->second;
    // close_connection erases from p.connections, so the loop runs over a copy.
    auto conns = p.connections;
    for (auto &c : conns)
        close_connection(p, c);
    delete p.notifier;
    close(p.fd);
    unlink(p.path.c_str());
    published.erase(it);
}
