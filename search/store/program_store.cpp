#include "search/store/program_store.h"

#include "base/file_io.h"
#include "base/qt_text.h"
#include "base/xdg_paths.h"
#include "search/match/file_names.h"
#include "search/match/name_match.h"
#include "search/store/start_folder.h"
#include "search/store/text_files.h"

#include <QString>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace search {

namespace {

std::string executableFolder() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    std::string exe(buf.data(), static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

// A stored line is a path only when it holds no control character: a NUL would cut the path
// short wherever the system reads it, so that it names another file than it shows.
std::optional<std::string> pathLine(std::optional<std::string> line) {
    if (!line)
        return line;
    for (char c : *line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::nullopt;
    return line;
}

} // namespace

ProgramStore ProgramStore::standard() {
    std::string beside = executableFolder() + "/" + kStoreFolderName;
    if (isFolder(beside))
        return ProgramStore(beside);
    std::optional<std::string> config = base::configHome();
    return ProgramStore(config ? *config + "/qiaojiang/" + kStoreFolderName : std::string());
}

std::optional<std::string> ProgramStore::findFile(const std::string& name) const {
    if (!available())
        return std::nullopt;
    DIR* dir = opendir(m_folder.c_str());
    if (!dir)
        return std::nullopt;
    const std::string wanted = caseFolded(name);
    std::optional<std::string> found;
    while (dirent* e = readdir(dir)) {
        std::string entry = e->d_name;
        if (entry == name) {
            found = entry; // an exact match wins over one that differs in case
            break;
        }
        if (!found && caseFolded(entry) == wanted)
            found = entry;
    }
    closedir(dir);
    return found;
}

bool ProgramStore::ensureFolder() const {
    if (!available())
        return false;
    return isFolder(m_folder) || base::makePrivateFolders(m_folder);
}

std::optional<std::string> ProgramStore::registeredProgram(const std::string& extension) const {
    std::optional<std::string> clean = cleanExtension(extension);
    if (!clean)
        return std::nullopt;
    std::optional<std::string> file = findFile(*clean + ".txt");
    if (!file)
        return std::nullopt;
    return pathLine(readFirstLine(m_folder + "/" + *file));
}

std::optional<std::string> ProgramStore::cleanExtension(const std::string& typed) {
    // Blanks around the text (the ideographic one included) and leading dots are not part of an
    // extension; a separator would make the file name point outside the store.
    QString ext = base::toQString(typed).trimmed();
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty() || ext.contains(QLatin1Char('/')) || ext.contains(QLatin1Char('\\')) ||
        std::any_of(ext.begin(), ext.end(),
                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return std::nullopt;
    // "mrlj.txt" is the default-folder file, whatever the case of its letters.
    if (ext.compare(QLatin1String("mrlj"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return base::toUtf8(ext);
}

RegisterResult ProgramStore::checkExtension(const std::string& typed) {
    if (cleanExtension(typed))
        return RegisterResult::Written;
    QString ext = base::toQString(typed).trimmed();
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty())
        return RegisterResult::EmptyExtension;
    if (ext.compare(QLatin1String("mrlj"), Qt::CaseInsensitive) == 0)
        return RegisterResult::ReservedExtension;
    return RegisterResult::UnsafeExtension;
}

RegisterResult ProgramStore::registerProgram(const std::string& typedExtension,
                                             const std::string& program) const {
    std::optional<std::string> ext = cleanExtension(typedExtension);
    if (!ext)
        return checkExtension(typedExtension);
    if (program.empty() || !pathLine(program))
        return RegisterResult::NoProgram;
    if (!ensureFolder())
        return RegisterResult::WriteFailed;
    std::string name = findFile(*ext + ".txt").value_or(*ext + ".txt");
    return writeSingleLine(m_folder + "/" + name, program) ? RegisterResult::Written
                                                           : RegisterResult::WriteFailed;
}

std::optional<std::string> ProgramStore::defaultFolder() const {
    std::optional<std::string> file = findFile(kDefaultFolderFile);
    if (!file)
        return std::nullopt;
    return pathLine(readFirstLine(m_folder + "/" + *file));
}

bool ProgramStore::saveDefaultFolder(const std::string& folder) const {
    if (!pathLine(folder) || !ensureFolder())
        return false;
    std::string name = findFile(kDefaultFolderFile).value_or(kDefaultFolderFile);
    return writeSingleLine(m_folder + "/" + name, folder);
}

} // namespace search
