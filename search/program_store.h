#pragma once

#include <optional>
#include <string>

namespace search {

inline constexpr const char* kStoreFolderName = "打开程序";
inline constexpr const char* kDefaultFolderFile = "MRLJ.txt";

enum class RegisterResult { Written, EmptyExtension, UnsafeExtension, NoProgram, WriteFailed };

// The folder of one-line files beside the program: one association file per extension
// ("<ext>.txt": the program that opens such documents) and the default-folder file MRLJ.txt.
class ProgramStore {
public:
    explicit ProgramStore(std::string folder) : m_folder(std::move(folder)) {}

    // A folder 打开程序 beside the executable when there is one (a portable install, or a folder
    // copied from Windows), else <XDG config home>/qiaojiang/打开程序, made when first written.
    static ProgramStore standard();

    const std::string& folder() const { return m_folder; }

    // The program registered for an extension; the file's name is compared without regard to case.
    std::optional<std::string> registeredProgram(const std::string& extension) const;

    // Registers a program for a typed extension: blanks around it and leading dots are dropped;
    // an extension that is empty then, or could name a file outside the store, writes nothing.
    // An earlier registration for the same extension, in any case, is replaced.
    RegisterResult registerProgram(const std::string& typedExtension, const std::string& program) const;

    // The saved default folder, as the folder picker showed it.
    std::optional<std::string> defaultFolder() const;
    bool saveDefaultFolder(const std::string& folder) const;

    // The extension a typed text registers, or nothing when it cannot be registered.
    static std::optional<std::string> cleanExtension(const std::string& typed);

private:
    std::optional<std::string> findFile(const std::string& name) const;
    bool ensureFolder() const;

    std::string m_folder; // raw path, without a trailing '/'
};

} // namespace search
