// The resource registry and image loading.
#include "internal.h"
#include "resources.h"
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cstring>
#include <mutex>

namespace pm {

namespace {
std::map<ULONG, const DlgTemplate *> dialogs;
std::map<ULONG, const MenuTemplate *> menus;
std::map<ULONG, const AccelTemplate *> accels;
std::map<ULONG, const HelpTableTemplate *> helps;
std::map<ULONG, std::string> strings;
std::map<std::pair<char, ULONG>, std::string> images;

template <class T> const T *find(const std::map<ULONG, const T *> &m, ULONG id)
{
    auto it = m.find(id);
    return it == m.end() ? nullptr : it->second;
}
} // namespace

const DlgTemplate *find_dialog_template(ULONG id) { return find(dialogs, id); }
const MenuTemplate *find_menu_template(ULONG id) { return find(menus, id); }
const AccelTemplate *find_accel_template(ULONG id) { return find(accels, id); }
const HelpTableTemplate *find_help_table(ULONG id) { return find(helps, id); }

std::string find_image_resource(char kind, ULONG id)
{
    auto it = images.find({kind, id});
    if (it != images.end())
        return it->second;
    std::string path = std::string(kind == 'p' ? ":/pointer/" : ":/bitmap/") + std::to_string(id) + ".png";
    return QFile::exists(qs(path)) ? path : std::string();
}

QImage load_image(const std::string &path)
{
    if (path.empty())
        return {};
    // An image compiled into the program cannot change: it is decoded once,
    // however often windows ask for it (every menu bar and arrow button
    // does).
    static std::mutex decoded_mutex;
    static std::map<std::string, QImage> decoded;
    bool compiled_in = path.rfind(":/", 0) == 0;
    if (compiled_in) {
        std::lock_guard lock(decoded_mutex);
        auto it = decoded.find(path);
        if (it != decoded.end())
            return it->second;
    }
    // The format named by the file's suffix, and no guessing: a reader that
    // may guess loads every image plugin to ask each one, even for a PNG.
    QString name = QString::fromStdString(path);
    QImageReader r(name, QFileInfo(name).suffix().toLower().toLatin1());
    r.setAutoDetectImageFormat(false);
    QImage img = r.read();
    if (!img.isNull())
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (compiled_in) {
        std::lock_guard lock(decoded_mutex);
        decoded.emplace(path, img);
    }
    return img;
}

} // namespace pm

using namespace pm;

void pm_register_dialog(ULONG id, const DlgTemplate *t) { dialogs[id] = t; }
void pm_register_menu(ULONG id, const MenuTemplate *m) { menus[id] = m; }
void pm_register_accel_table(ULONG id, const AccelTemplate *t) { accels[id] = t; }
void pm_register_help_table(ULONG id, const HelpTableTemplate *t) { helps[id] = t; }
void pm_register_string(ULONG id, const std::string &text) { strings[id] = text; }
void pm_register_image(char kind, ULONG id, const std::string &path) { images[{kind, id}] = path; }

LONG WinLoadString(HAB, HMODULE, ULONG id, LONG max, PSZ buffer)
{
    if (!buffer || max <= 0)
        return 0;
    buffer[0] = 0;
    auto it = strings.find(id);
    if (it == strings.end())
        return 0;
    size_t n = std::min(it->second.size(), (size_t)max - 1);
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = 0;
    return (LONG)n;
}
