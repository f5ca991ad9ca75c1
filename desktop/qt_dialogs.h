#pragma once

#include "search/store/search_dialogs.h"

class QWidget;

namespace platform {

inline constexpr const char* kExtensionPrompt = "感谢使用木鱼山软件！\n请输入文件后缀名(如 TXT):";
inline constexpr const char* kProgramFilter = "EXE程序 (*)";
inline constexpr const char* kMoveFolderTitle = "把选中的文件移动到";
inline constexpr const char* kOpenManyQuestion = "要打开选中的 %1 个文件吗？";

// The search's questions as Qt's dialogs. The program dialog lists every file under the
// caption EXE程序, as Linux programs have no .exe, and accepts only an executable file.
class QtDialogs : public search::SearchDialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    std::optional<std::string> askExtension() override;
    // The prompt with one more button, 已登记…, that opens the list of the registrations.
    std::optional<std::string> askExtensionWithRegistrations(const search::ProgramStore& store) override;
    std::optional<std::string> chooseProgram() override;
    std::optional<std::string> chooseMoveDestination(const std::string& from) override;
    void refuseExtension(const std::string& why) override;
    void tellRegistered(const std::string& what) override;
    std::optional<std::string> chooseMoveFolder(const std::string& first) override;
    bool confirmOpenMany(std::size_t count) override;

private:
    std::optional<std::string> promptForExtension(const search::ProgramStore* store);

    QWidget* m_parent;
};

} // namespace platform
