#include "platform/font_set.h"

#include "base/xdg_paths.h"
#include "platform/fit_record.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QtGui/qguiapplication_platform.h>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <link.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// Xft.dpi, Xft.hintstyle, Xft.antialias, Xft.rgba and the like: Qt renders and measures with them.
std::string xftResources() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return "none";
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16),
            nullptr),
        &std::free);
    if (!reply)
        return "unanswered";
    const std::string all(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    std::string xft;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        if (all.compare(start, 4, "Xft.") == 0)
            xft += all.substr(start, end - start) + ";";
        start = end + 1;
    }
    return xft;
}

int addLibrary(dl_phdr_info* info, size_t, void* data) {
    auto* files = static_cast<std::map<std::string, std::string>*>(data);
    const char* name = info->dlpi_name;
    for (const char* measuring : {"libfreetype", "libfontconfig", "libharfbuzz", "libQt6Gui"})
        if (name && std::strstr(name, measuring))
            (*files)[name] = pathState(name);
    return 0;
}

void addFolderOf(std::map<std::string, std::string>& files, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        files.emplace(path.substr(0, slash), pathState(path.substr(0, slash)));
}

void addAll(std::map<std::string, std::string>& files, FcStrList* list, bool withFolder) {
    if (!list)
        return;
    while (FcChar8* s = FcStrListNext(list)) {
        const std::string path(reinterpret_cast<const char*>(s));
        files.emplace(path, pathState(path));
        if (withFolder)
            addFolderOf(files, path);
    }
    FcStrListDone(list);
}

} // namespace

std::vector<std::string> fitConditions() {
    std::vector<std::string> c;
    c.push_back(std::string("qt ") + qVersion());
    c.push_back("platform " + QGuiApplication::platformName().toStdString());
    c.push_back("style " + (QApplication::style() ? QApplication::style()->name().toStdString() : ""));
    if (const QScreen* s = QGuiApplication::primaryScreen())
        c.push_back("screen " + std::to_string(s->devicePixelRatio()) + " " +
                    std::to_string(s->logicalDotsPerInchX()) + " " +
                    std::to_string(s->logicalDotsPerInchY()));
    else
        c.push_back("screen none");
    c.push_back("xft " + xftResources());
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LANG",
                             "LANGUAGE", "LC_ALL", "LC_CTYPE", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const char* value = std::getenv(name);
        c.push_back(std::string("env ") + name + (value ? std::string("=") + value : std::string()));
    }
    return c;
}

std::map<std::string, std::string> watchedFontFiles(const QStringList& families) {
    std::map<std::string, std::string> files;
    addAll(files, FcConfigGetConfigFiles(nullptr), true);
    addAll(files, FcConfigGetConfigDirs(nullptr), true);
    addAll(files, FcConfigGetFontDirs(nullptr), false);
    // Where a user's own configuration would go, should there be none yet.
    if (const std::optional<std::string> config = base::configHome())
        for (const char* p : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"})
            files.emplace(*config + p, pathState(*config + p));
    if (const std::optional<std::string> home = base::userHome())
        for (const char* p : {"/.fonts.conf", "/.fonts.conf.d", "/.fonts"})
            files.emplace(*home + p, pathState(*home + p));
    if (const std::optional<std::string> data = base::dataHome())
        files.emplace(*data + "/fonts", pathState(*data + "/fonts"));
    // The faces' own files: one replaced in place leaves its folder as it was.
    for (const QString& family : families) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                    files.emplace(reinterpret_cast<const char*>(file),
                                  pathState(reinterpret_cast<const char*>(file)));
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    files.emplace("/proc/self/exe", pathState("/proc/self/exe"));
    dl_iterate_phdr(addLibrary, &files);
    return files;
}

} // namespace platform
