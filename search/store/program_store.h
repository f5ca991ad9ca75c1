#pragma once

#include <optional>
#include <string>
#include <vector>

namespace search {

inline constexpr const char* kStoreFolderName = "打开程序";
inline constexpr const char* kDefaultFolderFile = "MRLJ.txt";

enum class RegisterResult {
    Written,
    EmptyExtension,
    UnsafeExtension,
    ReservedExtension,
    NoProgram,
    WriteFailed
};

enum class RemoveResult {
    Removed,
    UnusableExtension, // empty, a separator, a control character, or mrlj
    NotRegistered,
    RemoveFailed
};

// One registration: the extension as its file names it, and the program that opens it.
struct Registration {
    std::string extension;
    std::string program;
    bool operator==(const Registration&) const = default;
};

// Said in the extension prompt's style when a typed extension cannot be registered.
inline constexpr const char* kReservedExtensionText =
    "MRLJ 是本软件保存默认搜索路径的文件名，不能作为文件后缀名！";
inline constexpr const char* kUnsafeExtensionText = "文件后缀名中不能有 / 、\\ 或控制字符！";
// Said once by the search window when there is no home folder, and so nowhere to keep anything.
inline constexpr const char* kNoStoreText = "没有用户主文件夹：默认搜索路径和打开程序都不能保存。";
inline constexpr const char* kProgramNotSaved = "打开程序没有保存：文件夹不能写入，或磁盘已满。";
inline constexpr const char* kDefaultFolderNotSaved = "默认搜索路径没有保存：文件夹不能写入，或磁盘已满。";
inline constexpr const char* kDefaultFolderNameNotSaved =
    "默认搜索路径没有保存：文件夹名中有换行或其他控制字符。";

// The folder of one-line files beside the program: one association file per extension
// ("<ext>.txt": the program that opens such documents) and the default-folder file MRLJ.txt.
class ProgramStore {
public:
    explicit ProgramStore(std::string folder) : m_folder(std::move(folder)) {}

    // A folder 打开程序 beside the executable when there is one (a portable install, or a folder
    // copied from Windows), else <XDG config home>/qiaojiang/打开程序, made when first written.
    // With no home folder there is no store: nothing is read, nothing can be saved (a shared
    // folder such as /tmp would let another user plant a registration).
    static ProgramStore standard();

    // Whether there is a store at all.
    bool available() const { return !m_folder.empty(); }
    const std::string& folder() const { return m_folder; }

    // The program registered for an extension; the file's name is compared without regard to case.
    std::optional<std::string> registeredProgram(const std::string& extension) const;

    // Registers a program for a typed extension: blanks around it and leading dots are dropped;
    // an extension that is empty then, or could name a file outside the store, or would replace
    // the default-folder file (mrlj, in any case), writes nothing.
    // An earlier registration for the same extension, in any case, is replaced.
    RegisterResult registerProgram(const std::string& typedExtension, const std::string& program) const;

    // Every registration, ordered by extension without regard to case: each regular file (a link
    // is none) named as registerProgram names them, that registeredProgram reads for its
    // extension and whose first line is a program. The default-folder file, temporaries and any
    // other file are none.
    std::vector<Registration> registrations() const;

    // Forgets the program registered for a typed extension, its file found as registeredProgram
    // finds it: that file of the store is removed, or, where a link stands in its place, the link
    // itself, never what it leads to. Anything else of the name (a folder, a FIFO) is no
    // registration and stays. On RemoveFailed, `error` (when given) gets the system's reason.
    RemoveResult removeRegistration(const std::string& typedExtension, int* error = nullptr) const;

    // The saved default folder, as the folder picker showed it.
    std::optional<std::string> defaultFolder() const;
    bool saveDefaultFolder(const std::string& folder) const;
    // Whether a path can be kept as a stored line: it holds no line break or other control character.
    static bool keepsAsLine(const std::string& path);

    // The extension a typed text registers, or nothing when it cannot be registered.
    static std::optional<std::string> cleanExtension(const std::string& typed);
    // Why a typed text cannot be registered, or Written when it can.
    static RegisterResult checkExtension(const std::string& typed);

private:
    std::optional<std::string> findFile(const std::string& name) const;
    bool ensureFolder() const;

    std::string m_folder; // raw path, without a trailing '/'
};

} // namespace search
