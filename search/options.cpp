#include "search/options.h"

#include "search/file_io.h"
#include "search/qt_text.h"
#include "search/temporaries.h"
#include "search/xdg_paths.h"

#include <QSettings>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace search {

namespace {

constexpr const char* kSmartKey = "search/smartMatching";
constexpr const char* kUnitsKey = "calculator/units";
constexpr const char* kLengthUnitKey = "calculator/lengthUnit";

// QSettings takes its file by a QString; the file's path is the program's own, made of UTF-8.
QString qtPath(const std::string& path) {
    return toQString(path);
}

// QSettings reads its file whole, and again before it writes: something other than a file in
// its place (a FIFO would hold the window up for ever) is left alone, and the options last the
// run. A file that is not there yet is made when an option is first set.
bool usable(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
}

// Writes one option into the file, keeping the others.
void writeOption(const std::optional<std::string>& file, const char* key, const QVariant& value) {
    if (!file)
        return;
    // The folder is the user's alone, as the store's is.
    const std::string folder = file->substr(0, file->rfind('/'));
    makePrivateFolders(folder);
    if (!usable(*file))
        return;
    // The options with this one changed go to a temporary beside the file, which is then renamed
    // into place: a link in the file's place is replaced, and what it leads to never rewritten.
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

} // namespace

std::optional<std::string> SearchOptions::standardFile() {
    std::optional<std::string> config = configHome();
    if (!config)
        return std::nullopt;
    return *config + "/qiaojiang/qiaojiang.conf";
}

SearchOptions::SearchOptions(std::optional<std::string> file) : m_file(std::move(file)) {
    if (m_file && usable(*m_file)) {
        QSettings settings(qtPath(*m_file), QSettings::IniFormat);
        m_smart = settings.value(QString::fromUtf8(kSmartKey), false).toBool();
    }
}

void SearchOptions::setSmartMatching(bool on) {
    m_smart = on;
    writeOption(m_file, kSmartKey, on);
}

CalculatorOptions::CalculatorOptions(std::optional<std::string> file) : m_file(std::move(file)) {
    if (m_file && usable(*m_file)) {
        QSettings settings(qtPath(*m_file), QSettings::IniFormat);
        m_units = settings.value(QString::fromUtf8(kUnitsKey), false).toBool();
        m_length = toUtf8(settings.value(QString::fromUtf8(kLengthUnitKey)).toString());
    }
}

void CalculatorOptions::setUnits(bool on) {
    m_units = on;
    writeOption(m_file, kUnitsKey, on);
}

void CalculatorOptions::setLengthUnit(const std::string& symbol) {
    m_length = symbol;
    writeOption(m_file, kLengthUnitKey, toQString(symbol));
}

} // namespace search
