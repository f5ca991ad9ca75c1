#include "search/store/program_store.h"

#include "base/file_io.h"
#include "base/qt_text.h"
#include "base/unique_fd.h"
#include "base/xdg_paths.h"
#include "search/match/file_names.h"
#include "search/match/name_match.h"
#include "search/store/start_folder.h"
#include "search/store/text_files.h"

#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// The names in a folder, in the order the system lists them, each with its case-folded form.
struct Entries {
    std::vector<std::string> names, folded;

    // The entry that stands for `name`: the one of that very name, else the first that differs
    // from it only in case.
    std::optional<std::string> find(const std::string& name) const {
        const auto exact = std::find(names.begin(), names.end(), name);
        if (exact != names.end())
            return *exact;
        const auto same = std::find(folded.begin(), folded.end(), caseFolded(name));
        if (same != folded.end())
            return names[static_cast<std::size_t>(same - folded.begin())];
        return std::nullopt;
    }
};

// The entries of an open folder; nothing when it cannot be listed.
std::optional<Entries> entriesOf(int folder) {
    const int copy = dup(folder);
    DIR* dir = copy < 0 ? nullptr : fdopendir(copy);
    if (!dir) {
        if (copy >= 0)
            close(copy);
        return std::nullopt;
    }
    Entries out;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        out.folded.push_back(caseFolded(name));
        out.names.push_back(name);
    }
    closedir(dir);
    return out;
}

bool endsWithTxt(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tail == ".txt";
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
    const base::UniqueFd folder(base::openFolderPath(m_folder, O_RDONLY));
    if (!folder)
        return std::nullopt;
    const std::optional<Entries> entries = entriesOf(folder.get());
    return entries ? entries->find(name) : std::nullopt;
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

std::vector<Registration> ProgramStore::registrations() const {
    std::vector<Registration> out;
    if (!available())
        return out;
    const base::UniqueFd folder(base::openFolderPath(m_folder, O_RDONLY));
    const std::optional<Entries> entries = folder ? entriesOf(folder.get()) : std::nullopt;
    if (!entries)
        return out;
    for (const std::string& name : entries->names) {
        if (!endsWithTxt(name))
            continue;
        // A name no typed extension leads to (MRLJ.txt, one with a leading dot or a blank, or of
        // bytes that are not UTF-8) is no registration, nor is one that another case of the
        // same extension stands before.
        const std::string extension = name.substr(0, name.size() - 4);
        if (cleanExtension(extension) != extension || entries->find(extension + ".txt") != name)
            continue;
        struct stat st;
        if (fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        std::optional<std::string> program = pathLine(readFirstLine(m_folder + "/" + name));
        if (program && !program->empty())
            out.push_back({extension, std::move(*program)});
    }
    std::stable_sort(out.begin(), out.end(), [](const Registration& a, const Registration& b) {
        const std::string fa = caseFolded(a.extension), fb = caseFolded(b.extension);
        return fa != fb ? fa < fb : a.extension < b.extension;
    });
    return out;
}

RemoveResult ProgramStore::removeRegistration(const std::string& typedExtension, int* error) const {
    const std::optional<std::string> extension = cleanExtension(typedExtension);
    if (!extension)
        return RemoveResult::UnusableExtension;
    if (!available())
        return RemoveResult::NotRegistered;
    const auto failed = [error](int why) {
        if (error)
            *error = why;
        return why == ENOENT || why == ENOTDIR ? RemoveResult::NotRegistered : RemoveResult::RemoveFailed;
    };
    // Everything is done relative to the store folder opened once, by the name its listing
    // gives, so that nothing outside it is ever reached.
    const base::UniqueFd folder(base::openFolderPath(m_folder, O_RDONLY));
    if (!folder)
        return failed(errno);
    const std::optional<Entries> entries = entriesOf(folder.get());
    if (!entries)
        return failed(errno);
    const std::optional<std::string> name = entries->find(*extension + ".txt");
    if (!name)
        return RemoveResult::NotRegistered;
    struct stat st;
    if (fstatat(folder.get(), name->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return RemoveResult::NotRegistered;
    if (unlinkat(folder.get(), name->c_str(), 0) != 0)
        return failed(errno);
    return RemoveResult::Removed;
}

std::optional<std::string> ProgramStore::defaultFolder() const {
    std::optional<std::string> file = findFile(kDefaultFolderFile);
    if (!file)
        return std::nullopt;
    return pathLine(readFirstLine(m_folder + "/" + *file));
}

bool ProgramStore::keepsAsLine(const std::string& path) {
    return pathLine(path).has_value();
}

bool ProgramStore::saveDefaultFolder(const std::string& folder) const {
    if (!pathLine(folder) || !ensureFolder())
        return false;
    std::string name = findFile(kDefaultFolderFile).value_or(kDefaultFolderFile);
    return writeSingleLine(m_folder + "/" + name, folder);
}

} // namespace search
