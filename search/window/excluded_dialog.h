#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace search {

inline constexpr const char* kExcludedTitle = "不搜索的文件夹";
inline constexpr const char* kAddNameAction = "添加名称…";
inline constexpr const char* kAddFolderAction = "添加文件夹…";
inline constexpr const char* kRemoveAction = "删除";
inline constexpr const char* kExcludedMenuAction = "不搜索的文件夹…";

// Edits the folders a search never enters: names (left out wherever they are met) and folders
// chosen by their path, each kept as the file system's bytes and shown legibly. 确定 (also Enter)
// takes the list, 取消 (also Esc) leaves it as it was.
class ExcludedFoldersDialog : public QDialog {
    Q_OBJECT
public:
    // How a name is asked, and a folder chosen; nothing when the user cancels.
    using Ask = std::function<std::optional<std::string>(QWidget* parent)>;

    ExcludedFoldersDialog(std::vector<std::string> folders, QWidget* parent = nullptr, Ask askName = {},
                          Ask chooseFolder = {});

    // The list as it stands in the dialog.
    std::vector<std::string> folders() const;

private:
    void add(const std::string& folder);

    QListWidget* m_list;
    QPushButton* m_remove;
    Ask m_askName;
    Ask m_chooseFolder;
};

} // namespace search
