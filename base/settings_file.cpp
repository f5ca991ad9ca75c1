#include "base/settings_file.h"

#include "base/file_io.h"
#include "base/qt_text.h"
#include "base/temporaries.h"
#include "base/xdg_paths.h"

#include <QSettings>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace base {

namespace {

// QSettings takes its file by a QString; the file's path is the program's own, made of UTF-8.
QString qtPath(const std::string& path) {
    return toQString(path);
}

// A file that is not there yet is made when an option is first set.
bool usable(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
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
    if (!written || rename(temp.c_str(), file->c_str()) != 0)
        unlink(temp.c_str());
}

} // namespace base
