// The resource registry and image loading.
#include "internal.h"
#include "resources.h"
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QResource>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <png.h>
#include <string_view>
#include <unistd.h>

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

// Only what libpng and Qt's reader decode to the same bytes: 8 bits a
// sample (grey, RGB, a palette, with or without alpha), not interlaced,
// with no chunk that the two apply each its own way (colour space, gamma,
// significant bits). The images rendered at build time, and the menu
// bar's arrows from Qt, are all of that kind.
bool plain_png(const QByteArray &d)
{
    const auto *p = reinterpret_cast<const uchar *>(d.constData());
    if (d.size() < 33 || std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    uchar depth = p[24], colour = p[25], interlace = p[28];
    if (depth != 8 || (colour != 0 && colour != 2 && colour != 3 && colour != 6) || interlace != 0)
        return false;
    for (qsizetype at = 8; at + 8 <= d.size();) {
        quint32 length = quint32(p[at]) << 24 | quint32(p[at + 1]) << 16 | quint32(p[at + 2]) << 8 | p[at + 3];
        std::string_view type(d.constData() + at + 4, 4);
        if (type == "IDAT")
            return true;
        if (type == "gAMA" || type == "sRGB" || type == "iCCP" || type == "cHRM" || type == "sBIT")
            return false;
        at += 12 + qsizetype(length);
    }
    return false;
}

// A PNG straight through libpng: Qt's reader, even told the format,
// first reads the image plugin folder for a plugin that would read it, and
// a program that starts with some images to show would pay for that scan
// every time.
QImage decode_png(const QByteArray &data)
{
    if (!plain_png(data))
        return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(), (size_t)data.size()))
        return {};
    // 8 bits a channel, alpha not premultiplied: Format_ARGB32's bytes.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage img((int)png.width, (int)png.height, QImage::Format_ARGB32);
    if (img.isNull() || !png_image_finish_read(&png, nullptr, img.bits(), (png_int_32)img.bytesPerLine(), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return img;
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

bool read_text_file(const std::string &path, std::string &text)
{
    text.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[16384];
    ssize_t n;
    // An interrupted read is asked again: a profile read short would be
    // written back short.
    while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            text.append(buf, (size_t)n);
    close(fd);
    return n == 0;
}

bool next_line(const std::string &text, size_t &pos, std::string &line)
{
    if (pos >= text.size())
        return false;
    size_t end = text.find('\n', pos);
    if (end == std::string::npos)
        end = text.size();
    line.assign(text, pos, end - pos);
    pos = end + 1;
    return true;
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
    QString name = QString::fromStdString(path);
    QByteArray format = QFileInfo(name).suffix().toLower().toLatin1();
    QImage img;
    if (compiled_in && format == "png")
        img = decode_png(QResource(name).uncompressedData());
    if (img.isNull()) {
        // The format named by the file's suffix, and no guessing: a reader
        // that may guess loads every image plugin to ask each one.
        QImageReader r(name, format);
        r.setAutoDetectImageFormat(false);
        img = r.read();
    }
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
