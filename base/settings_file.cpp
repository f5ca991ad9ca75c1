#include "base/settings_file.h"

#include "base/file_io.h"
#include "base/qt_text.h"
#include "base/temporaries.h"
#include "base/xdg_paths.h"

#include <QSettings>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace base {

namespace {

// QSettings takes its file by a QString; the file's path is the program's own, made of UTF-8.
QString qtPath(const std::string& path) {
    return toQString(path);
}

// The options take a few kilobytes; QSettings reads a file whole, so a far larger one (a file
// put in its place, a damaged disk) would take as much memory as its size, twice over.
constexpr off_t kSettingsBound = 1024 * 1024;

// A file that is not there yet is made when an option is first set. One that is no regular file,
// or far larger than any the program writes, is neither read nor replaced.
bool usable(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) != 0 ? errno == ENOENT
                                          : S_ISREG(st.st_mode) && st.st_size <= kSettingsBound;
}

// QSettings keeps a file it has read for as long as the file's size and its time, to the
// millisecond, stay the same, and a file system's clock ticks more coarsely than that: two
// versions of the same length written within one tick would read as the first. Each version is
// therefore given a time at least a millisecond after the one it replaces.
void stampLaterThan(const std::string& temp, const std::string& file) {
    struct stat before, written;
    if (::stat(file.c_str(), &before) != 0 || ::stat(temp.c_str(), &written) != 0)
        return;
    const auto nanoseconds = [](const timespec& t) {
        return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
    };
    const std::int64_t least = (nanoseconds(before.st_mtim) / 1'000'000 + 1) * 1'000'000;
    if (nanoseconds(written.st_mtim) >= least)
        return;
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(least / 1'000'000'000), least % 1'000'000'000}};
    utimensat(AT_FDCWD, temp.c_str(), times, 0);
}

} // namespace

std::optional<std::string> settingsFile() {
    std::optional<std::string> config = configHome();
    if (!config)
        return std::nullopt;
    return *config + "/qiaojiang/qiaojiang.conf";
}

QVariant readSetting(const std::optional<std::string>& file, const char* key, const QVariant& fallback) {
    if (!file || !usable(*file))
        return fallback;
    QSettings settings(qtPath(*file), QSettings::IniFormat);
    return settings.value(QString::fromUtf8(key), fallback);
}

void writeSetting(const std::optional<std::string>& file, const char* key, const QVariant& value) {
    if (!file)
        return;
    const std::string folder = file->substr(0, file->rfind('/'));
    makePrivateFolders(folder);
    if (!usable(*file))
        return;
    removeStaleTemporaries(folder);
    const std::string temp = temporaryPathIn(folder);
    bool written;
    {
        QSettings now(qtPath(*file), QSettings::IniFormat);
        QSettings next(qtPath(temp), QSettings::IniFormat);
        for (const QString& k : now.allKeys())
            next.setValue(k, now.value(k));
        next.setValue(QString::fromUtf8(key), value);
        next.sync();
        written = next.status() == QSettings::NoError;
    }
    if (written)
        stampLaterThan(temp, *file);
    if (!written || rename(temp.c_str(), file->c_str()) != 0)
        unlink(temp.c_str());
}

} // namespace base
